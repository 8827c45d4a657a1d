// Layer defaults: a layer that enables input but overrides nothing simply ignores it.
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

Ref<Layer> Layer::create() {
    return make<Layer>();
}

Layer::Layer() {
    _isLayer = true;
    setContentSize(Director::instance().windowSize());
}

void Layer::touchesBegan(const std::vector<Touch*>&) {}
void Layer::touchesMoved(const std::vector<Touch*>&) {}
void Layer::touchesEnded(const std::vector<Touch*>&) {}
void Layer::touchesCancelled(const std::vector<Touch*>&) {}
void Layer::keyBackClicked() {}
void Layer::textInput(std::string_view) {}

} // namespace engine
