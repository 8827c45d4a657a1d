// The sheet viewer: every sheet of the asset pack, page by page, each picture cut from the sheet
// image by its rectangle in the definition file and labelled with its asset id. It is how anyone
// checks a sheet file against its picture; a tap or a swipe to the left shows the next page, a
// swipe to the right or the Back key the previous one.
#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "host/desktop/SheetPages.h"

#include <string>
#include <vector>

class TGImageAsset;

class SceneSheetViewer : public engine::Layer {
public:
    // A scene holding a viewer of the sheets under the Files service's asset root.
    static engine::Ref<engine::Scene> scene();
    static engine::Ref<SceneSheetViewer> create();
    ~SceneSheetViewer() override;

    size_t pageCount() const { return _pages.size(); }
    size_t currentPage() const { return _page; }
    // Shows a page; out-of-range numbers are clamped.
    void showPage(size_t page);

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;
    void keyBackClicked() override;

    // A swipe is a touch that travelled this far (design units of the 480 x 320 layout) sideways.
    static constexpr float kSwipeDistance = 40;
    static constexpr int kColumns = 6;
    // The line of help along the bottom of every page.
    static constexpr const char* kHelpText =
        "Tap or swipe left: next page  -  swipe right or Back (Escape): previous page";
    // The help line's label; null before a page is built or when there are no sheets.
    engine::Label* helpLine() const { return _help.get(); }
    static constexpr int kRows = 3;

private:
    struct Sheet {
        SheetFile file;
        std::string picturePath;
        std::vector<engine::Ref<TGImageAsset>> pictures;
    };

    SceneSheetViewer();
    void _loadSheets();
    void _buildPage();

    std::vector<Sheet> _sheets;
    std::vector<SheetPage> _pages;
    size_t _page = 0;
    engine::Ref<engine::Node> _content;
    engine::Ref<engine::Label> _help;
    int _touchId = -1;
};
