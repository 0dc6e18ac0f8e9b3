// One nesting limit for form descriptions, component streams and the typed lists inside
// them: what one of them accepts the others carry, and deeper input is refused by name.
#include <gtest/gtest.h>

#include "platform/components/Streaming.h"
#include "platform/core/Stream.h"
#include "platform/widgets/StdCtrls.h"
#include "tests/platform/controls/ControlsTestSupport.h"

namespace {

class NestingTest : public ControlsTest {
protected:
    // A form holding levels group boxes, each inside the one before.
    static std::string NestedDescription(int32_t levels)
    {
        std::string text = "new TForm\n";
        for (int32_t i = 0; i < levels; ++i) text += "new TGroupBox G" + std::to_string(i) + "\n";
        for (int32_t i = 0; i <= levels; ++i) text += "end\n";
        return text;
    }
    static void ExpectLimitNamed(const std::string& message, const std::string& what)
    {
        EXPECT_NE(message.find(what + " nested deeper than the nesting limit of 64 levels"), std::string::npos)
            << message;
    }
};

TEST_F(NestingTest, DescriptionsAndStreamsShareOneLimitForNestedComponents)
{
    // At the limit: loads, and its own stream and description load again.
    TForm* form = TCustomForm::Create<TForm>(App.get());
    LoadFormDescription(*form, NestedDescription(kMaxNesting), "deep.form", nullptr);
    EXPECT_EQ(form->ComponentCount(), kMaxNesting);
    TMemoryStream data;
    {
        TWriter w(data);
        WriteComponent(w, *form);
    }
    data.SetPosition(0);
    TForm* copy = TCustomForm::Create<TForm>(App.get());
    {
        TReader r(data);
        ReadComponent(r, *copy, nullptr);
    }
    EXPECT_EQ(copy->ComponentCount(), kMaxNesting);
    EXPECT_EQ(SaveFormDescription(*copy), SaveFormDescription(*form));

    // One more level, and far more: refused by name, nothing left behind.
    for (int32_t levels : {kMaxNesting + 1, 4000}) {
        TForm* deep = TCustomForm::Create<TForm>(App.get());
        try {
            LoadFormDescription(*deep, NestedDescription(levels), "deep.form", nullptr);
            ADD_FAILURE() << levels << " levels loaded";
        } catch (const EFormError& e) {
            ExpectLimitNamed(e.Message(), "components");
        }
        EXPECT_EQ(deep->ComponentCount(), 0);
    }

    // A stream one level deeper than the limit, as the writer would lay it out.
    TMemoryStream deeper;
    {
        TWriter w(deeper);
        for (int32_t i = 0; i <= kMaxNesting + 1; ++i) {
            w.WriteString(i == 0 ? "TForm" : "TGroupBox");
            w.WriteString("G" + std::to_string(i));
            w.WriteListEnd();
        }
        for (int32_t i = 0; i <= kMaxNesting + 1; ++i) w.WriteListEnd();
    }
    deeper.SetPosition(0);
    TForm* target = TCustomForm::Create<TForm>(App.get());
    TReader r(deeper);
    try {
        ReadComponent(r, *target, nullptr);
        ADD_FAILURE() << "the deeper stream loaded";
    } catch (const EFormError& e) {
        ExpectLimitNamed(e.Message(), "components");
    }
    EXPECT_EQ(target->ComponentCount(), 0);

    // And the writer refuses to lay out what no reader would take back.
    TForm* built = TCustomForm::Create<TForm>(App.get());
    TWinControl* parent = built;
    for (int32_t i = 0; i <= kMaxNesting; ++i) {
        auto* g = new TGroupBox(built);
        g->SetName("G" + std::to_string(i));
        g->SetParent(parent);
        parent = g;
    }
    TMemoryStream sink;
    TWriter w(sink);
    try {
        WriteComponent(w, *built);
        ADD_FAILURE() << "wrote a stream deeper than the limit";
    } catch (const EWriteError& e) {
        ExpectLimitNamed(e.Message(), "components");
    }
}

TEST_F(NestingTest, ListValuesShareTheLimitInDescriptionsAndStreams)
{
    auto textList = [](int32_t levels) { return std::string(size_t(levels), '(') + std::string(size_t(levels), ')'); };
    auto streamList = [](int32_t levels) {
        TPropValue v = TPropValue::List({});
        for (int32_t i = 1; i < levels; ++i) v = TPropValue::List({v});
        return v;
    };
    // At the limit both read; the typed value round-trips.
    {
        TMemoryStream data;
        {
            TWriter w(data);
            WritePropValue(w, streamList(kMaxNesting));
        }
        data.SetPosition(0);
        TReader r(data);
        EXPECT_EQ(ReadPropValue(r), streamList(kMaxNesting));
    }
    // Items is a list of strings: a nested list reaches its type check only within the limit.
    TForm* form = TCustomForm::Create<TForm>(App.get());
    try {
        LoadFormDescription(*form, "new TForm\n  Hint = " + textList(kMaxNesting) + "\nend\n", "lists.form",
                            nullptr);
        ADD_FAILURE() << "a list became a hint";
    } catch (const EFormError& e) {
        EXPECT_EQ(e.Message().find("nesting limit"), std::string::npos) << e.Message();
    }
    try {
        LoadFormDescription(*form, "new TForm\n  Hint = " + textList(kMaxNesting + 1) + "\nend\n", "lists.form",
                            nullptr);
        ADD_FAILURE() << "accepted";
    } catch (const EFormError& e) {
        ExpectLimitNamed(e.Message(), "lists");
    }
    for (const std::vector<uint8_t>& bytes :
         {std::vector<uint8_t>(size_t(kMaxNesting + 1), vaList), std::vector<uint8_t>(10000, vaList)}) {
        TMemoryStream data;
        data.WriteBuffer(bytes.data(), int64_t(bytes.size()));
        data.SetPosition(0);
        TReader r(data);
        try {
            ReadPropValue(r);
            ADD_FAILURE() << "read " << bytes.size() << " list-begin bytes";
        } catch (const EReadError& e) {
            ExpectLimitNamed(e.Message(), "lists");
        }
    }
}

}  // namespace
