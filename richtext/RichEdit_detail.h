#pragma once
// Inside the rich text field: what its source files share.
#include "platform/graphics/Font.h"
#include "richtext/RichText.h"

namespace detail {

inline TCharFormat FormatOf(const TFont& f)
{
    TCharFormat c;
    c.Name = f.Name();
    c.Size = f.Size();
    c.Style = f.Style();
    c.Color = f.Color();
    return c;
}

}  // namespace detail
