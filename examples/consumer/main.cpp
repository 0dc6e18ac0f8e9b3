// A tree grid over a few files and folders, on a form built in code, from a program outside
// the library's build. Without a display (or with TDG_BACKEND=headless) it writes a screenshot
// of the form and ends; on a display it runs until the window closes.
//   consumer [--screenshot FILE]
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "tdg/platform/backend/Platform.h"
#include "tdg/platform/controls/Forms.h"
#include "tdg/platform/graphics/Bitmap.h"
#include "tdg/platform/windows/Windows.h"
#include "tdg/tree/TypedTreeItem.h"
#include "tdg/treegrid/TreeGrd.h"

// [item]
// One file or folder; a folder's Size is the sum of what it holds.
class TFileItem : public TTypedTreeItem<TFileItem> {
public:
    TFileItem(int32_t id, int32_t parentId, std::string name, int64_t size, bool folder)
        : Name(std::move(name)), Size(size), Folder(folder)
    {
        SetItemId(id);
        SetParentId(parentId);
    }
    std::string ClassName() const override { return "TFileItem"; }
    std::string GetItemName() const override { return Name; }
    bool IsFolder() const override { return Folder; }
    // Called on an item with children before their sizes are added up again.
    void ResetData() override { Size = 0; }
    void SumChild(const TFileItem& child) override { Size += child.Size; }
    // Folders first, then by name.
    int32_t CompareItem(const TFileItem& other, const TVellTree&) const override
    {
        if (Folder != other.Folder) return Folder ? -1 : 1;
        return Name < other.Name ? -1 : (other.Name < Name ? 1 : CompareInt(GetId(), other.GetId()));
    }

    std::string Name;
    int64_t Size;
    bool Folder;
};
// [item]

// [manager]
// Owns the items. The root item exists from the start; Add hands out the ids.
class TFileManager : public TVellTreeManager {
public:
    TFileManager() : TVellTreeManager(TDeferRootItem{}) { CreateRootItem(); }
    void CreateRootItem() override { StoreItem(new TFileItem(RootItemId, RootParentId, "project", 0, true)); }

    int32_t Add(int32_t parentId, std::string name, int64_t size = 0, bool folder = false)
    {
        auto item = std::make_unique<TFileItem>(++FLastId, parentId, std::move(name), size, folder);
        // A refused item (its id is taken) stays ours: the unique_ptr frees it.
        if (AddItem(item.get()) < 0) throw Exception("id " + std::to_string(FLastId) + " is taken");
        item.release();
        return FLastId;
    }

private:
    int32_t FLastId = 0;
};
// [manager]

// [form]
// The window, made in code: its constructor gets the items it shows. The grid is a child
// the form owns; the tree is the form's own view of the manager's items.
class TFilesForm : public TForm {
public:
    TFilesForm(TComponent* owner, TFileManager& files) : TForm(owner), FTree(files)
    {
        SetCaption("Files");
        SetBounds(40, 40, 360, 230);
        Grid = new TTreeDrawGrid(this);
        Grid->SetParent(this);
        Grid->SetAlign(alClient);
        Grid->SetMarking(false);
        Grid->SetAttrsCount(1);  // the tree column and one attribute column: Size
        Grid->SetFixedCols(0);
        Grid->SetTreeColumn(0);
        Grid->SetColWidths(0, 220);
        Grid->SetColWidths(1, 110);
        Grid->SetColumnCaption(0, "Name");
        Grid->SetColumnCaption(1, "Size");
        Grid->SetColumnAlignment(1, taRightJustify);
        Grid->OnGetCellText = [](TObject*, int32_t col, int32_t row, TVellTreeNode* node, std::string& text) {
            if (row == 0 || node == nullptr) return;  // the header shows the captions
            const auto& file = static_cast<const TFileItem&>(*node->Item());
            text = col == 0 ? file.Name : std::to_string(file.Size);
        };
        // What find (Ctrl+F) and typing compare; without it they find nothing.
        Grid->OnGetNodeText = [](TObject*, TVellTreeNode* node, std::string& text) {
            text = static_cast<const TFileItem&>(*node->Item()).Name;
        };
        // Every node of a new tree is open; show only the root's children at first.
        FTree.ResetAllState();
        Grid->AttachTree(&FTree);
    }
    // The grid lets go of the tree before the tree goes (the form destroys its children
    // only after this class's members are gone).
    ~TFilesForm() override { Grid->AttachTree(nullptr); }
    std::string ClassName() const override { return "TFilesForm"; }

    TVellTree& Tree() { return FTree; }
    TTreeDrawGrid* Grid = nullptr;

private:
    TVellTree FTree;
};
// [form]

// [helpers]
namespace {
void AddSampleFiles(TFileManager& files)
{
    const int32_t src = files.Add(RootItemId, "src", 0, true);
    files.Add(src, "main.cpp", 2140);
    files.Add(src, "grid.cpp", 18211);
    const int32_t docs = files.Add(RootItemId, "docs", 0, true);
    files.Add(docs, "USING.md", 9120);
    files.Add(RootItemId, "CMakeLists.txt", 512);
    files.Add(RootItemId, "README.md", 1333);
}

int WriteScreenshot(TFilesForm& form, const std::string& file)
{
    form.Show();
    Application->ProcessMessages();
    const TFramebuffer* fb = GetFramebuffer(form.Handle());
    if (fb == nullptr) return 1;
    SavePixelsToPNG(file, fb->Pixels.data(), fb->Width, fb->Height, fb->Width);
    std::printf("consumer: wrote %s (%dx%d)\n", file.c_str(), fb->Width, fb->Height);
    return 0;
}
}  // namespace
// [helpers]

// [main]
int main(int argc, char** argv)
{
    const std::string screenshot = argc == 3 && std::string(argv[1]) == "--screenshot" ? argv[2] : "consumer.png";
    try {
        TPlatform platform = StartPlatform();
        // Declared in the order they are needed, so they go in the reverse: the application
        // destroys the form (grid, then tree) before the manager destroys the items.
        TFileManager files;
        AddSampleFiles(files);
        TApplication app(nullptr);
        TFilesForm* form = nullptr;
        app.CreateForm(form, files);

        // A change through the manager reaches every tree at once; the grid learns of new rows
        // from RefreshTree.
        const int32_t tests = files.Add(RootItemId, "tests", 0, true);
        files.Add(tests, "grid_test.cpp", 7400);
        form->Grid->RefreshTree();
        form->Grid->OpenItem(1);  // "src"; the grid's own operations repaint by themselves

        if (platform.Kind() == TBackendKind::Headless) return WriteScreenshot(*form, screenshot);
        app.Run();
    } catch (const Exception& e) {
        std::fprintf(stderr, "consumer: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
// [main]
