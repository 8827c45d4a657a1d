// WrapperClass: forwards to the current host.
#include "bridge/WrapperClass.h"

#include "engine/Log.h"
#include "engine/Services.h"

// Asks Services for the host on each call and keeps no pointer, so a replaced host is used from
// the next call on.
WrapperClass* WrapperClass::getShared() {
    static WrapperClass* shared = new WrapperClass();
    return shared;
}

void WrapperClass::playVideo(std::string_view name) {
    engine::log("WrapperClass playVideo %.*s", static_cast<int>(name.size()), name.data());
    engine::Services::host().playIntroMovie();
}

void WrapperClass::onClickCorvane() {
    engine::Services::host().openReferralPage();
}
