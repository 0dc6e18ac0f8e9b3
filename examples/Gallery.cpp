// Pictures of the controls for the documentation, drawn on the headless backend with its fixed
// date (1 January 2024), so that they come out the same on every machine and every day:
//   tdg_gallery DIR   writes DIR/tree_grid.png, calendars.png, set_date_dialog.png,
//                     colour_grid.png, set_colour_dialog.png, button_edit_kinds.png
// scripts/screenshots runs it, together with the demo's own --screenshot.
#include <cstdio>
#include <functional>
#include <string>

#include "app/Treefrm.h"
#include "calendar/ExtCal.h"
#include "calendar/MoreCal.h"
#include "calendar/Ssetdate.h"
#include "colour/SetColor.h"
#include "colour/Tclrgrd.h"
#include "editors/Editbtn.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"

namespace {

class TGallery {
public:
    explicit TGallery(std::string dir) : FDir(std::move(dir)) {}

    void Save(HWND wnd, const std::string& name)
    {
        const std::string file = FDir + "/" + name;
        FDriver.SavePNG(wnd, file);
        std::printf("tdg_gallery: wrote %s\n", file.c_str());
    }
    // A plain form in the face colour with the controls build() puts on it.
    void Form(const std::string& name, int32_t w, int32_t h, const std::function<void(TForm&)>& build)
    {
        TForm* form = TCustomForm::Create<TForm>(&FApp);
        form->SetBounds(100, 100, w, h);
        form->SetColor(clBtnFace);
        build(*form);
        form->Show();
        FDriver.RunUntilIdle();
        Save(form->Handle(), name);
        form->Free();
    }
    // Runs a dialog function and saves the dialog once its modal loop runs; Escape closes it.
    void Dialog(const std::string& name, const std::function<void()>& show)
    {
        FDriver.OnModal([&](HWND modal) {
            FDriver.RunUntilIdle();
            Save(modal, name);
            FDriver.KeyPress(VK_ESCAPE);
        });
        show();
        FDriver.OnModal(nullptr);
    }

    THeadlessDriver& Driver() { return FDriver; }
    TApplication& App() { return FApp; }

private:
    std::string FDir;
    THeadlessDriver FDriver;  // before the application: the window system outlives the forms
    TApplication FApp{nullptr};
};

template <class T>
T* Place(TForm& form, int32_t x, int32_t y, int32_t w, int32_t h)
{
    T* c = new T(&form);
    c->SetParent(&form);
    c->SetBounds(x, y, w, h);
    return c;
}

void TreeGrid(TGallery& g)
{
    TForm1* form = TCustomForm::Create<TForm1>(&g.App());
    form->Show();
    TTreeDrawGrid& grid = *form->TreeDrawGrid1;
    // A few states worth seeing: a marked subtree, a closed folder, the current row lower down.
    grid.MarkItemSubtree(2);
    grid.CloseItem(9);
    grid.SelectItem(5);
    g.Driver().RunUntilIdle();
    g.Save(grid.Handle(), "tree_grid.png");
    form->Free();
}

void Calendars(TGallery& g)
{
    g.Form("calendars.png", 460, 175, [](TForm& f) {
        auto* ext = Place<TExtCalendar>(f, 8, 8, 211, 140);
        ext->SetTodayColor(clRed);
        auto* grid = Place<TMoreCalendar>(f, 232, 8, 220, 140);
        grid->SetDay(17);
    });
}

void ColourGrid(TGallery& g)
{
    g.Form("colour_grid.png", 130, 130, [](TForm& f) {
        auto* grid = Place<TTextFBColorGrid>(f, 12, 12, 100, 100);
        grid->SetForegroundIndex(9);
        grid->SetBackgroundIndex(14);
    });
}

void ButtonEdits(TGallery& g)
{
    g.Form("button_edit_kinds.png", 390, 235, [](TForm& f) {
        const TEditButtonType kinds[] = {etNone, etButton, etSpin, etDropButton, etComboBox, etMemo, etRTF};
        const char* names[] = {"etNone", "etButton", "etSpin", "etDropButton", "etComboBox", "etMemo", ""};
        int32_t y = 8;
        for (size_t i = 0; i < std::size(kinds); ++i) {
            auto* e = Place<TButtonEdit>(f, 10, y, 180, kinds[i] >= etMemo ? 40 : 21);
            e->SetEditButtonType(kinds[i]);
            e->SetText(kinds[i] == etRTF ? "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 etRTF: rich \\b bold\\b0  text}"
                                         : std::string(names[i]));
            y += e->Height() + 6;
        }
        auto* off = Place<TButtonEdit>(f, 200, 8, 180, 21);
        off->SetEditButtonType(etButton);
        off->SetText("disabled");
        off->SetEnabled(false);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    try {
        TGallery g(argv[1]);
        TreeGrid(g);
        Calendars(g);
        g.Dialog("set_date_dialog.png", [] {
            TDateTime date = EncodeDate(2024, 1, 17);
            ShowSetDateDialog(date);
        });
        ColourGrid(g);
        g.Dialog("set_colour_dialog.png", [] {
            TColor colour = clRed;
            ShowSetColorDialog(colour);
        });
        ButtonEdits(g);
    } catch (const Exception& e) {
        std::fprintf(stderr, "tdg_gallery: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
