// A form loaded from its description alone. The classes it names appear nowhere else in this
// program, which includes no header of theirs: linking their libraries is enough, whether they
// are static or shared. Prints what it loaded; without a display (or with
// TDG_BACKEND=headless) it also writes a screenshot of the form.
//   stored_form [--screenshot FILE]
#include <cstdio>
#include <string>

#include "platform/backend/Platform.h"
#include "platform/components/Streaming.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/windows/Windows.h"

namespace {
// One class of each library above the widgets, and a widget no code here mentions.
const char* const kDescription = R"(new TForm StoredForm
  Caption = "Stored form"
  ClientWidth = 440
  ClientHeight = 200
  new TTreeDrawGrid Tree
    Left = 8
    Top = 8
    Width = 200
    Height = 120
  end
  new TExtCalendar Calendar
    Left = 216
    Top = 8
    Width = 216
    Height = 150
  end
  new TTextFBColorGrid Colours
    Left = 8
    Top = 136
    Width = 120
    Height = 56
  end
  new TButtonEdit Edit
    Left = 136
    Top = 136
    Width = 72
    Height = 21
  end
  new TSpinEdit Spin
    Left = 136
    Top = 164
    Width = 72
    Height = 21
  end
end
)";
}  // namespace

int main(int argc, char** argv)
{
    const std::string screenshot = argc == 3 && std::string(argv[1]) == "--screenshot" ? argv[2] : "stored_form.png";
    try {
        TPlatform platform = StartPlatform();
        TApplication app(nullptr);
        TForm* form = nullptr;
        app.CreateForm(form);
        LoadFormDescription(*form, kDescription, "stored_form", nullptr);
        for (int32_t i = 0; i < form->ComponentCount(); ++i)
            std::printf("stored_form: %s is a %s\n", form->Components(i)->Name().c_str(),
                        form->Components(i)->ClassName().c_str());
        if (platform.Kind() != TBackendKind::Headless) return 0;
        form->Show();
        Application->ProcessMessages();
        const TFramebuffer* fb = GetFramebuffer(form->Handle());
        if (fb == nullptr) return 1;
        SavePixelsToPNG(screenshot, fb->Pixels.data(), fb->Width, fb->Height, fb->Width);
    } catch (const Exception& e) {
        std::fprintf(stderr, "stored_form: %s\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
