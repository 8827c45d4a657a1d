// Writes seed inputs for the bridge message fuzzer into the folder given as the only argument:
// envelopes and parameter objects of the kinds the app's Java side sends back.
#include "SeedFolder.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    int exitCode = 0;
    const char* folder = seedFolder(argc, argv, exitCode);
    if (!folder)
        return exitCode;
    const char* seeds[] = {
        R"({"calling_method_name":"ShowAD","calling_method_params":{"id":"","pubID":"","type":"destroy"}})",
        R"({"calling_method_name":"QVXLogAppForeground","calling_method_params":{"id":"game_action"}})",
        R"({"calling_method_name":"ShowAD","calling_method_params":{"n":-12,"r":2.5e-3,"b":true,"z":null}})",
        R"({"calling_method_name":"ShowAD","calling_method_params":{"list":[1,"two",[3],{"four":4}]}})",
        R"({"type":"banner","text":"\u00e9\n\"quoted\""})",
        R"([])",
    };
    int index = 0;
    for (const char* seed : seeds) {
        std::string path = std::string(folder) + "/seed" + std::to_string(index++) + ".json";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return 1;
        std::fputs(seed, file);
        std::fclose(file);
    }
    return 0;
}
