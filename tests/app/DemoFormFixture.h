#pragma once
// The demo's main window on the headless screen, created as the program creates it, with the
// id counter back at its program-start value. Errors that escape a handler go to the
// application's default error display (the message box); ErrorBoxes records the boxes and
// answers them with OK.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Treefrm.h"
#include "platform/backend/headless/Headless.h"
#include "platform/controls/Forms.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"

class DemoForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ItemCounter = 0;
        TApplication::SetErrorDisplay(nullptr);
        App = std::make_unique<TApplication>(nullptr);
        App->CreateForm(Form);
        Grid = Form->TreeDrawGrid1;
        Form->Show();
        Driver.RunUntilIdle();
    }
    void TearDown() override
    {
        App.reset();
        Form = nullptr;
        Grid = nullptr;
    }

    // The centre of a control on the screen.
    static TPoint Centre(const TControl* c)
    {
        const TRect b = c->BoundsRect();
        return c->Parent()->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
    }
    void Click(const TControl* c) { Driver.Click(Centre(c)); }
    // A point of the grid's client area on the screen.
    TPoint GridPoint(int32_t x, int32_t y) const { return Grid->ClientToScreen(TPoint{x, y}); }
    // Makes the item's row the grid's current row, as the handlers see it.
    void SelectRowOf(int32_t id)
    {
        Grid->SelectItem(id);
        Driver.RunUntilIdle();
    }
    int32_t CurrentId() const { return Grid->ItemIdAtRow(Grid->Row()); }
    TVellTreeNode* Node(int32_t id) const { return Form->Tree->FindNode(id); }
    // The grid row of a shown item.
    int32_t RowOf(int32_t id) const { return Form->Tree->VisibleIndex(Node(id)) + Grid->FixedRows(); }
    // The ids of a node's children in the tree's current (arranged) order.
    std::vector<int32_t> ChildIds(int32_t id) const
    {
        std::vector<int32_t> ids;
        TVellTreeNode* n = Node(id);
        for (int32_t i = 0; i < n->ChildCount(); ++i) ids.push_back(n->ChildAt(i)->Item()->GetId());
        return ids;
    }

    // With TDG_APP_SCREENSHOTS set to a folder, the main window as <folder>/<name>.png.
    void Snapshot(const std::string& name)
    {
        const char* folder = std::getenv("TDG_APP_SCREENSHOTS");
        if (folder != nullptr && *folder != '\0') Driver.SavePNG(Form->Handle(), std::string(folder) + "/" + name + ".png");
    }

    // Answers every message box with its OK button and keeps its text.
    void RecordErrorBoxes()
    {
        Driver.OnModal([this](HWND wnd) {
            auto* box = dynamic_cast<TCustomForm*>(TWinControl::FindControl(wnd));
            ASSERT_NE(box, nullptr);
            auto* message = dynamic_cast<TControl*>(box->FindComponent("Message"));
            auto* ok = dynamic_cast<TButton*>(box->FindComponent("OK"));
            ErrorBoxes.push_back(message != nullptr ? message->Caption() : "(no message)");
            ASSERT_NE(ok, nullptr);
            Driver.Click(Centre(ok));
        });
    }

    THeadlessDriver Driver;
    std::unique_ptr<TApplication> App;
    TForm1* Form = nullptr;
    TTreeDrawGrid* Grid = nullptr;
    std::vector<std::string> ErrorBoxes;
};

// The main window with a state file of its own, in a folder made fresh for each test (the file
// at StateFileName inside it) and removed afterwards. The process id keeps apart the runs of
// one test that go at once (headless and on the display, or two builds).
class DemoFormWithState : public DemoForm {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        Dir = std::filesystem::temp_directory_path() /
              ("tdg_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(Dir);
        File = (Dir / StateFileName()).string();
        DemoStartOptions.StateFile = File;
        DemoForm::SetUp();
    }
    void TearDown() override
    {
        DemoForm::TearDown();
        DemoStartOptions = TDemoStartOptions{};
        std::filesystem::remove_all(Dir);
    }
    virtual std::filesystem::path StateFileName() const { return "state"; }

    // Ends the run (the window writes its state) and starts the next, keeping what it said on
    // standard error.
    void Restart()
    {
        App.reset();
        ::testing::internal::CaptureStderr();
        ItemCounter = 0;
        App = std::make_unique<TApplication>(nullptr);
        App->CreateForm(Form);
        Said = ::testing::internal::GetCapturedStderr();
        Grid = Form->TreeDrawGrid1;
        Form->Show();
        Driver.RunUntilIdle();
    }

    std::filesystem::path Dir;
    std::string File;
    std::string Said;  // standard error of the last start
};
