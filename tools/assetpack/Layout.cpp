// Packing the manifest's groups onto sheets: a skyline packer, tallest pictures first. Simple,
// deterministic and tight enough for pictures that come in rows of like sizes.
#include "Layout.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>

namespace assetpack {
namespace {

// A skyline packer: for every column of the sheet the lowest free row, and each picture goes
// where its top is highest up (leftmost among equals). Pictures already on the sheet (the shared
// ones) are obstacles raised into the skyline first. Each picture keeps kPadding free to its right
// and below; the sheet keeps it at its left and top edges.
class SkylinePacker {
public:
    explicit SkylinePacker(const std::vector<Placement>& obstacles) : _free(kAtlasWidth, kPadding) {
        for (const Placement& o : obstacles)
            _raise(o.x, o.width, o.y + o.height);
    }

    void place(Placement& p) {
        const int span = p.width + kPadding;
        if (p.width + 2 * kPadding > kAtlasWidth)
            throw std::runtime_error("picture wider than its sheet: " + p.id);
        int bestX = kPadding, bestY = std::numeric_limits<int>::max();
        for (int x = kPadding; x + span <= kAtlasWidth; ++x) {
            const int y = *std::max_element(_free.begin() + x, _free.begin() + x + span);
            if (y < bestY) {
                bestY = y;
                bestX = x;
            }
        }
        p.x = bestX;
        p.y = bestY;
        _raise(p.x, p.width, p.y + p.height);
    }

private:
    void _raise(int x, int width, int bottom) {
        const int end = std::min(kAtlasWidth, x + width + kPadding);
        for (int c = std::max(0, x); c < end; ++c)
            _free[static_cast<size_t>(c)] = std::max(_free[static_cast<size_t>(c)], bottom + kPadding);
    }

    std::vector<int> _free;
};

// Tallest first keeps the skyline even; the stable sort keeps manifest order among equals, and
// so the same rectangles from run to run.
void packTallestFirst(std::vector<Placement>& placements, size_t first, SkylinePacker& packer) {
    std::vector<Placement*> order;
    for (size_t i = first; i < placements.size(); ++i)
        order.push_back(&placements[i]);
    std::stable_sort(order.begin(), order.end(),
                     [](const Placement* a, const Placement* b) { return a->height > b->height; });
    for (Placement* p : order)
        packer.place(*p);
}

std::vector<Placement> expand(const Group& group) {
    std::vector<Placement> out;
    for (const Picture& picture : group.pictures) {
        if (!picture.isStrip()) {
            out.push_back({std::string(picture.id), shortName(picture.id), 0, 0, 0, picture.width,
                           picture.height, group.name, picture.named});
            continue;
        }
        for (int frame = picture.firstFrame; frame <= picture.lastFrame; ++frame)
            out.push_back({std::string(picture.id) + std::to_string(frame), shortName(picture.id), frame, 0,
                           0, picture.width, picture.height, group.name, picture.named});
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

    // The shared band: all shared pictures packed together at the top.
    std::vector<Placement> band;
    std::vector<std::string_view> bandGroup;
    for (std::string_view name : sharedOrder) {
        const Group* group = findGroup(name);
        if (!group)
            throw std::runtime_error("unknown group " + std::string(name));
        for (Placement& p : expand(*group)) {
            band.push_back(std::move(p));
            bandGroup.push_back(name);
        }
    }
    SkylinePacker bandPacker({});
    packTallestFirst(band, 0, bandPacker);
    std::map<std::string_view, std::vector<Placement>> shared;
    for (size_t i = 0; i < band.size(); ++i)
        shared[bandGroup[i]].push_back(band[i]);

    std::map<std::string_view, PackedLayout> out;
    for (const Layout& layout : layouts()) {
        PackedLayout packed;
        std::vector<Placement> own;
        for (std::string_view name : layout.groups) {
            if (auto found = shared.find(name); found != shared.end()) {
                packed.placements.insert(packed.placements.end(), found->second.begin(), found->second.end());
                continue;
            }
            const Group* group = findGroup(name);
            if (!group)
                throw std::runtime_error("unknown group " + std::string(name));
            auto placements = expand(*group);
            own.insert(own.end(), placements.begin(), placements.end());
        }
        const size_t firstOwn = packed.placements.size();
        packed.placements.insert(packed.placements.end(), own.begin(), own.end());
        // The layout's own pictures fill the sheet around the shared ones it holds; the shared band's
        // other groups are not on this sheet, so their places are free.
        SkylinePacker ownPacker(std::vector<Placement>(
            packed.placements.begin(), packed.placements.begin() + static_cast<long>(firstOwn)));
        packTallestFirst(packed.placements, firstOwn, ownPacker);
        packed.height = bottom(packed.placements) + kPadding;
        out[layout.name] = std::move(packed);
    }
    return out;
}

} // namespace assetpack
