// Sheet viewer pages: a title line, then a grid of cells, each with a picture scaled down to fit
// (never up) and its id beneath. Rectangles follow the asset registry's rule: design units times
// the scale constant, or the grid cell of a tiled picture.
#include "host/desktop/SceneSheetViewer.h"

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatch.h"
#include "framework/ConstantsApp.h"
#include "framework/TGImageAsset.h"
#include "framework/TGSpriteBatchDefinition.h"
#include "framework/TGStringParser.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr const char* kFont = "HelveticaNeue-Bold";
// The sizes and the margin are in design units and are multiplied by the scale constant where they
// are used.
constexpr float kTitleSize = 12;
constexpr float kIdSize = 8;
constexpr float kMargin = 6;
constexpr float kHelpSize = 8;

// The rectangle of a picture on the device's sheet image, in pixels.
Rect pictureRect(const TGImageAsset& asset, float scale) {
    // A tiled picture is stored as a column and row, so its origin is a multiple of the tile size:
    // tile (2, 1) of 32 x 32 at scale 2 starts at (128, 64) and measures 64 x 64.
    if (asset.tiled) {
        return makeRect(asset.tilePoint.x * asset.tileSize.x * scale,
                        asset.tilePoint.y * asset.tileSize.y * scale, asset.tileSize.x * scale,
                        asset.tileSize.y * scale);
    }
    return makeRect(asset.rect.origin.x * scale, asset.rect.origin.y * scale, asset.rect.size.width * scale,
                    asset.rect.size.height * scale);
}

} // namespace

Ref<Scene> SceneSheetViewer::scene() {
    Ref<Scene> scene = Scene::create();
    scene->addChild(create());
    return scene;
}

// Loading comes first because _buildPage reads the sheets and pages it fills. The constructor
// itself only switches on touches and keys.
Ref<SceneSheetViewer> SceneSheetViewer::create() {
    Ref<SceneSheetViewer> viewer(new SceneSheetViewer);
    viewer->_loadSheets();
    viewer->_buildPage();
    return viewer;
}

SceneSheetViewer::SceneSheetViewer() {
    setTouchEnabled(true);
    setKeypadEnabled(true);
}

SceneSheetViewer::~SceneSheetViewer() = default;

// Collects the sheets, then splits them into pages. The counts are gathered in the order of
// _sheets, because a page refers to its sheet by index into that list.
void SceneSheetViewer::_loadSheets() {
    const Files& files = Services::files();
    for (SheetFile& file : findSheets(files.assetRoot())) {
        Sheet sheet;
        bool screen = file.folder.starts_with("screen_");
        if (file.hasDefinition) {
            std::string dataPath = "images/" + file.folder + "/" + file.name + ".tgdata";
            // If the definition cannot be read the sheet stays in the list with no pictures and
            // counts as zero below.
            if (auto text = files.readFile(dataPath, FileKind::Sheet))
                sheet.pictures = TGStringParser::readSheetFile(*text);
            sheet.picturePath = TGSpriteBatchDefinition::imagePath(file.folder, file.pictureName, screen);
        } else {
            // Screens and backgrounds are asked for in high quality; take what the pack has.
            sheet.picturePath = TGSpriteBatchDefinition::imagePath(file.folder, file.pictureName, true);
            // The second path is kept without another check; if its image is missing too,
            // _buildPage says so on the page.
            if (!files.exists(sheet.picturePath))
                sheet.picturePath = TGSpriteBatchDefinition::imagePath(file.folder, file.pictureName, false);
        }
        // Moved last, since the paths above are built from the file's folder and names.
        sheet.file = std::move(file);
        _sheets.push_back(std::move(sheet));
    }
    std::vector<size_t> counts;
    // A sheet without a definition is shown as one whole picture, so it counts as a single entry.
    for (const Sheet& sheet : _sheets)
        counts.push_back(sheet.file.hasDefinition ? sheet.pictures.size() : 1);
    _pages = layOutPages(counts, kColumns, kRows);
    log("Sheet viewer: %zu sheets on %zu pages", _sheets.size(), _pages.size());
}

// Accepts any number and limits it to the last page. The empty check must come first, or size() -
// 1 would wrap around to a huge value.
void SceneSheetViewer::showPage(size_t page) {
    if (_pages.empty())
        return;
    page = std::min(page, _pages.size() - 1);
    // Asking for the page already shown keeps its nodes instead of building them again.
    if (page == _page && _content)
        return;
    _page = page;
    _buildPage();
}

void SceneSheetViewer::_buildPage() {
    // Whatever a page shows hangs under _content, so removing this one node clears the old page,
    // its help line included.
    if (_content)
        _content->removeFromParent(true);
    // Laid out in the part of the design the screen shows: fill and crop cuts the rest.
    Rect visible = Director::instance().visibleRect();
    Size screen = visible.size;
    _content = Node::create();
    // With the node at the visible corner, the positions below can run from 0 to the screen's
    // width and height.
    _content->setPosition(visible.origin);
    addChild(_content);
    float scale = ConstantsApp::scaleConstant();
    float margin = kMargin * scale;

    // Has to return before _pages[_page] is read, as there is no entry to read.
    if (_pages.empty()) {
        Ref<LabelTTF> none = LabelTTF::create("No sheets under " + Services::files().assetRoot() + "/images",
                                              kFont, kTitleSize * scale);
        none->setPosition({screen.width / 2, screen.height / 2});
        _content->addChild(none);
        return;
    }
    const SheetPage& page = _pages[_page];
    const Sheet& sheet = _sheets[page.sheet];
    char title[512];
    if (sheet.file.hasDefinition) {
        std::snprintf(title, sizeof title, "images/%s/%s.tgdata  -  %zu pictures  -  page %zu of %zu",
                      sheet.file.folder.c_str(), sheet.file.name.c_str(), sheet.pictures.size(), _page + 1,
                      _pages.size());
    } else {
        std::snprintf(title, sizeof title, "%s  -  whole picture  -  page %zu of %zu",
                      sheet.picturePath.c_str(), _page + 1, _pages.size());
    }
    Ref<LabelTTF> heading = LabelTTF::create(title, kFont, kTitleSize * scale);
    heading->setAnchorPoint({0, 1});
    heading->setPosition({margin, screen.height - margin});
    _content->addChild(heading);

    // The controls along the bottom edge, shrunk to the screen's width when it is narrow.
    _help = LabelTTF::create(kHelpText, kFont, kHelpSize * scale);
    _help->setAnchorPoint({0.5f, 0});
    // The inner max avoids a division by zero for a label without width; the outer min keeps a
    // short line at its normal size.
    _help->setScale(std::min(1.0f, (screen.width - margin * 2) / std::max(_help->contentSize().width, 1.0f)));
    _help->setPosition({screen.width / 2, margin});
    _help->setColor({200, 200, 120});
    _content->addChild(_help);
    // The top of the help line as drawn. contentSize is multiplied by the scale so that a shrunken
    // line leaves more room for the pictures.
    float bottom = margin * 2 + _help->contentSize().height * _help->scaleY();

    Ref<SpriteBatch> batch = SpriteBatch::create(sheet.picturePath, 29, Director::instance().textureCache());
    // The heading and the controls are already in place, so a page with a missing image still
    // names its sheet and can be left.
    if (!batch->texture()) {
        Ref<LabelTTF> missing =
            LabelTTF::create("missing image " + sheet.picturePath, kFont, kTitleSize * scale);
        missing->setColor({255, 80, 80});
        missing->setPosition({screen.width / 2, screen.height / 2});
        _content->addChild(missing);
        return;
    }
    _content->addChild(batch);

    float top = screen.height - margin * 2 - kTitleSize * scale * 1.4f;
    if (!sheet.file.hasDefinition) {
        Size size = batch->texture()->size();
        Ref<Sprite> whole = batch->createSprite(makeRect(0, 0, size.width, size.height));
        whole->setScale(
            std::min({1.0f, (screen.width - margin * 2) / size.width, (top - bottom) / size.height}));
        whole->setPosition({screen.width / 2, (top + bottom) / 2});
        batch->addChild(whole);
        return;
    }
    // A cell includes the gap to its right. With five columns, a 410 wide screen and a margin of
    // 10, cells are 80 wide with 70 to use, and the last picture area ends at 400, one margin from
    // the edge.
    float cellWidth = (screen.width - margin) / kColumns;
    // The extra margin makes up for the gap below the last row, so its ids stand exactly on
    // bottom.
    float cellHeight = (top - bottom + margin) / kRows;
    float idHeight = kIdSize * scale * 1.5f;
    for (size_t i = 0; i < page.count; ++i) {
        // The page holds a run of the sheet's pictures beginning at first; i counts within the
        // page and also gives the column and row.
        const TGImageAsset& asset = *sheet.pictures[page.first + i];
        int column = static_cast<int>(i % kColumns);
        int row = static_cast<int>(i / kColumns);
        float left = margin + column * cellWidth;
        float cellTop = top - row * cellHeight;
        // Centred in what the cell has left after the gap and the strip for the id, so the picture
        // does not cover its own name.
        Vec2 centre{left + (cellWidth - margin) / 2, cellTop - (cellHeight - margin - idHeight) / 2};

        Rect rect = pictureRect(asset, scale);
        Ref<Sprite> picture = batch->createSprite(rect);
        // The tighter of the two directions decides, which keeps the proportions. Treating sizes
        // below 1 as 1 avoids dividing by zero for an empty rectangle.
        float room = std::min((cellWidth - margin) / std::max(rect.size.width, 1.0f),
                              (cellHeight - margin - idHeight) / std::max(rect.size.height, 1.0f));
        picture->setScale(std::min(room, 1.0f));
        picture->setPosition(centre);
        batch->addChild(picture);

        Ref<LabelTTF> id = LabelTTF::create(asset.assetId, kFont, kIdSize * scale);
        float width = std::max(id->contentSize().width, 1.0f);
        // A long id is shrunk to its cell so that it does not run into its neighbour.
        id->setScale(std::min(1.0f, (cellWidth - margin) / width));
        id->setAnchorPoint({0.5f, 0});
        id->setPosition({centre.x, cellTop - cellHeight + margin});
        id->setColor({230, 230, 230});
        _content->addChild(id);
    }
}

void SceneSheetViewer::touchesBegan(const std::vector<Touch*>& touches) {
    // Follows one finger at a time: the first to land is remembered and others are ignored until
    // it lifts. A negative id means that none is held.
    if (_touchId < 0 && !touches.empty())
        _touchId = touches.front()->id();
}

void SceneSheetViewer::touchesEnded(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        if (touch->id() != _touchId)
            continue;
        _touchId = -1;
        float travelled = touch->location().x - touch->startLocation().x;
        float swipe = kSwipeDistance * ConstantsApp::scaleConstant();
        // Only a long enough move to the right goes back, and on the first page it changes
        // nothing. A tap, a short move or a swipe to the left goes forward, from the last page
        // around to the first.
        if (travelled > swipe) {
            if (_page > 0)
                showPage(_page - 1);
        } else {
            showPage(_page + 1 < _pages.size() ? _page + 1 : 0);
        }
    }
}

// A press cut short (the app went away) turns no page, and the next finger counts again.
void SceneSheetViewer::touchesCancelled(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        // Other fingers may be cancelled on their own without releasing the one being followed.
        if (touch->id() == _touchId)
            _touchId = -1;
    }
}

// Steps back like a swipe to the right and does nothing on the first page.
void SceneSheetViewer::keyBackClicked() {
    if (_page > 0)
        showPage(_page - 1);
}
