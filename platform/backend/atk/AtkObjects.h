#pragma once
// The ATK objects that stand for accessible objects (Accessible.h), one per object, made when
// the bridge first hands it out and made defunct when the object goes. Their GObject type
// implements the ATK interfaces that the object's views call for (text, editable text, value,
// table, table cell, window; component and action always).
#include <atk/atk.h>

#include <functional>

#include "platform/controls/Accessible.h"

namespace atkbridge {

// The ATK object of an accessible object (made on the first call; the bridge keeps a reference
// until the object goes). nullptr for nullptr.
AtkObject* Wrap(TAccessible* object);
// The accessible object behind an ATK object, or nullptr when it went (or is the application).
TAccessible* Unwrap(AtkObject* object);
// The object is going: its ATK object becomes defunct and the bridge's reference is dropped.
void Forget(TAccessible& object);

// The application object, root of everything: its children are the shown windows.
AtkObject* Root();
void SetApplicationName(const std::string& name);

// Work that changes controls (actions, focus, edits through the text interface) is not done
// inside a query: it is queued here and run from the message loop on the subject's accessible
// object, if that is still there, which is then watched for the changes the work makes.
void Defer(AtkObject* subject, std::function<void(TAccessible&)> work);

// Character offsets (what ATK counts) to and from byte offsets of UTF-8 text in which each
// malformed byte counts as one character.
int32_t CharsToBytes(const std::string& text, int32_t chars);
int32_t BytesToChars(const std::string& text, int32_t bytes);
// The text as valid UTF-8 (malformed bytes become U+FFFD, one character each as above).
std::string ValidUtf8(const std::string& text);

AtkStateType ToAtkState(TAccessibleStateFlag flag);

}  // namespace atkbridge
