// Stored forms from any text (LLVMFuzzerTestOneInput in FormDescriptionFuzz) or any bytes
// (ComponentStreamFuzz): a successful load survives writing and reading back unchanged; a
// failed one leaves no component behind.
#include "tests/fuzz/FormFuzz.h"

#include <memory>

#include "platform/backend/headless/Headless.h"
#include "platform/components/Streaming.h"
#include "platform/controls/Forms.h"
#include "platform/core/Stream.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/widgets/Spin.h"
#include "platform/widgets/StdCtrls.h"
#include "richtext/RichEdit.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// One screen and application for the whole run.
struct TScreenForFuzzing {
    THeadlessDriver Driver;
    TApplication App{nullptr};
};

TScreenForFuzzing& FuzzScreen()
{
    static TScreenForFuzzing* screen = [] {
        // Links every class's registration: descriptions name them.
        TComponentPtr<TComponent> keep(new TComponent(nullptr));
        delete new TBitBtn(keep.get());
        delete new TSpeedButton(keep.get());
        delete new TComboBox(keep.get());
        delete new TEdit(keep.get());
        delete new TSpinEdit(keep.get());
        delete new TScrollBar(keep.get());
        delete new TPopupMenu(keep.get());
        delete new TRichEdit(keep.get());
        return new TScreenForFuzzing;
    }();
    return *screen;
}

std::string Stream(const TComponent& root)
{
    TMemoryStream data;
    {
        TWriter w(data);
        WriteComponent(w, root);
    }
    return std::string(reinterpret_cast<const char*>(data.Memory()), size_t(data.Size()));
}

void ReadStream(TComponent& root, const std::string& bytes)
{
    TMemoryStream data;
    if (!bytes.empty()) data.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    data.SetPosition(0);
    TReader r(data);
    ReadComponent(r, root, nullptr);
}

// What a loaded form writes, and that it loads back to the same through both forms.
void CheckRoundTrip(const TForm& loaded)
{
    const std::string text = SaveFormDescription(loaded);
    const std::string bytes = Stream(loaded);
    TComponentPtr<TForm> fromText(TCustomForm::Create<TForm>(nullptr));
    LoadFormDescription(*fromText, text, "written.form", nullptr);
    FUZZ_CHECK(SaveFormDescription(*fromText) == text);
    TComponentPtr<TForm> fromStream(TCustomForm::Create<TForm>(nullptr));
    ReadStream(*fromStream, bytes);
    FUZZ_CHECK(Stream(*fromStream) == bytes);
    FUZZ_CHECK(SaveFormDescription(*fromStream) == text);
}

}  // namespace

void FuzzStoredForm(const std::string& input, bool isStream)
{
    FuzzScreen();
    TComponentPtr<TForm> form(TCustomForm::Create<TForm>(nullptr));
    try {
        if (isStream) ReadStream(*form, input);
        else LoadFormDescription(*form, input, "fuzz.form", nullptr);
    } catch (const EFormError&) {
        FUZZ_CHECK(form->ComponentCount() == 0);
        return;
    }
    CheckRoundTrip(*form);
}
