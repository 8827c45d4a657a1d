// The list of recognisers on running scenes and the delivery of a recognised pinch to them.
#include "engine/PinchRecognizer.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<PinchRecognizer*>& listed() {
    static std::vector<PinchRecognizer*> recognisers;
    return recognisers;
}

} // namespace

Ref<PinchRecognizer> PinchRecognizer::create(Handler handler) {
    return Ref<PinchRecognizer>(new PinchRecognizer(std::move(handler)));
}

PinchRecognizer::~PinchRecognizer() {
    _unlist();
}

void PinchRecognizer::onEnter() {
    Node::onEnter();
    if (!_listed) {
        listed().push_back(this);
        _listed = true;
    }
}

void PinchRecognizer::onExit() {
    _unlist();
    Node::onExit();
}

void PinchRecognizer::_unlist() {
    if (!_listed)
        return;
    auto& all = listed();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    _listed = false;
}

void PinchRecognizer::dispatch(float scale) {
    if (!(scale > 0))
        return;
    // A handler may end its scene and so remove recognisers: deliver to a retained copy, and only
    // to those still listed when their turn comes.
    std::vector<Ref<PinchRecognizer>> targets(listed().begin(), listed().end());
    for (const Ref<PinchRecognizer>& target : targets) {
        if (!target->_listed || !target->_handler)
            continue;
        target->_scale = scale;
        target->_handler(*target);
    }
}

} // namespace engine
