// Scene: the root node of one screen, as the director runs and replaces it.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Ref<Scene> create();
    // Fills the window (the design size once set).
    Scene();
};

} // namespace engine
