// A shelf packer over the manifest's groups: pictures go left to right in manifest order and a new
// shelf starts under the tallest picture of the last one. Simple, stable and good enough for
// pictures that come in rows of like sizes.
#include "Layout.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace assetpack {
namespace {

class ShelfPacker {
public:
    explicit ShelfPacker(int top) : _y(top) {}

    void place(Placement& p) {
        if (p.width + 2 * kPadding > kAtlasWidth)
            throw std::runtime_error("picture wider than its sheet: " + p.id);
        if (_x + p.width + kPadding > kAtlasWidth) {
            _y += _shelfHeight + kPadding;
            _x = kPadding;
            _shelfHeight = 0;
        }
        p.x = _x;
        p.y = _y;
        _x += p.width + kPadding;
        _shelfHeight = std::max(_shelfHeight, p.height);
    }

private:
    int _x = kPadding;
    int _y;
    int _shelfHeight = 0;
};

std::vector<Placement> expand(const Group& group) {
    std::vector<Placement> out;
    for (const Picture& picture : group.pictures) {
        if (!picture.isStrip()) {
            out.push_back(
                {std::string(picture.id), shortName(picture.id), 0, 0, 0, picture.width, picture.height});
            continue;
        }
        for (int frame = picture.firstFrame; frame <= picture.lastFrame; ++frame)
            out.push_back({std::string(picture.id) + std::to_string(frame), shortName(picture.id), frame, 0,
                           0, picture.width, picture.height});
    }
    return out;
}

int bottom(const std::vector<Placement>& placements) {
    int b = 0;
    for (const Placement& p : placements)
        b = std::max(b, p.y + p.height);
    return b;
}

} // namespace

std::string_view shortName(std::string_view id) {
    constexpr std::string_view prefix = "Asset";
    return id.starts_with(prefix) ? id.substr(prefix.size()) : id;
}

std::map<std::string_view, PackedLayout> packLayouts() {
    // A group is shared when more than one layout holds it; shared groups keep one place everywhere.
    std::map<std::string_view, int> uses;
    std::vector<std::string_view> sharedOrder;
    for (const Layout& layout : layouts())
        for (std::string_view group : layout.groups)
            ++uses[group];
    for (const Layout& layout : layouts())
        for (std::string_view group : layout.groups)
            if (uses[group] > 1 &&
                std::find(sharedOrder.begin(), sharedOrder.end(), group) == sharedOrder.end())
                sharedOrder.push_back(group);

    std::map<std::string_view, std::vector<Placement>> shared;
    ShelfPacker band(kPadding);
    for (std::string_view name : sharedOrder) {
        const Group* group = findGroup(name);
        if (!group)
            throw std::runtime_error("unknown group " + std::string(name));
        auto placements = expand(*group);
        for (Placement& p : placements)
            band.place(p);
        shared[name] = std::move(placements);
    }

    std::map<std::string_view, PackedLayout> out;
    for (const Layout& layout : layouts()) {
        PackedLayout packed;
        // The layout's own pictures start under the lowest shared group it holds; the shared band's
        // other groups are not on this sheet, so their places are free to reuse.
        int top = kPadding;
        for (std::string_view name : layout.groups)
            if (auto found = shared.find(name); found != shared.end())
                top = std::max(top, bottom(found->second) + kPadding);
        ShelfPacker own(top);
        for (std::string_view name : layout.groups) {
            if (auto found = shared.find(name); found != shared.end()) {
                packed.placements.insert(packed.placements.end(), found->second.begin(), found->second.end());
                continue;
            }
            const Group* group = findGroup(name);
            if (!group)
                throw std::runtime_error("unknown group " + std::string(name));
            auto placements = expand(*group);
            for (Placement& p : placements)
                own.place(p);
            packed.placements.insert(packed.placements.end(), placements.begin(), placements.end());
        }
        packed.height = bottom(packed.placements) + kPadding;
        out[layout.name] = std::move(packed);
    }
    return out;
}

} // namespace assetpack
