// ATK signals for the watcher's events (AtkEvents.h).
#include "platform/backend/atk/AtkEvents.h"

#include "platform/backend/atk/AtkObjects.h"

namespace atkbridge {

// Sends one watcher event as ATK signals on the object's wrapper. The meaning of detail depends on
// the event: the changed state bits, the caret's byte offset or a child's index. New states, text
// and values are read from the object itself.
void TAtkEventListener::Notify(TAccessible& object, TAccessibleEvent event, uint32_t detail,
                               const TAccessibleTextChange* text)
{
    AtkObject* a = Wrap(&object);
    switch (event) {
        case TAccessibleEvent::Focus: break;  // clients follow the focused state (StateChanged)
        case TAccessibleEvent::StateChanged: {
            // detail tells which states changed, now what they are: a bit set in detail but clear
            // in now is reported as switched off.
            const TAccessibleStates now = object.States();
            for (uint32_t bit = 1; bit != 0 && bit <= asResizable; bit <<= 1)
                if ((detail & bit) != 0)
                    atk_object_notify_state_change(a, ToAtkState(TAccessibleStateFlag(bit)), (now & bit) != 0);
            // ATK has a separate sensitive state, which is kept in step with enabled.
            if ((detail & asEnabled) != 0) atk_object_notify_state_change(a, ATK_STATE_SENSITIVE, (now & asEnabled) != 0);
            break;
        }
        case TAccessibleEvent::NameChanged: g_object_notify(G_OBJECT(a), "accessible-name"); break;
        case TAccessibleEvent::TextChanged: {
            if (text == nullptr) break;
            const std::string now = object.TextView() != nullptr ? object.TextView()->Text() : std::string();
            // Offsets arrive in bytes while ATK counts characters: in "née", byte 3 is character
            // 2. The new text serves for the removal too, as the text before the change is the
            // same in both.
            const gint at = BytesToChars(now, text->Offset);
            // Removal goes before insertion, at the same position: "cat" turned into "cot" removes
            // "a" at 1, then inserts "o" at 1.
            if (!text->Removed.empty()) {
                const std::string removed = ValidUtf8(text->Removed);
                g_signal_emit_by_name(a, "text-remove", at, gint(g_utf8_strlen(removed.c_str(), -1)), removed.c_str());
            }
            if (!text->Inserted.empty()) {
                const std::string inserted = ValidUtf8(text->Inserted);
                g_signal_emit_by_name(a, "text-insert", at, gint(g_utf8_strlen(inserted.c_str(), -1)), inserted.c_str());
            }
            break;
        }
        case TAccessibleEvent::CaretMoved: {
            const std::string now = object.TextView() != nullptr ? object.TextView()->Text() : std::string();
            g_signal_emit_by_name(a, "text-caret-moved", BytesToChars(now, int32_t(detail)));
            break;
        }
        case TAccessibleEvent::ValueChanged: {
            const double v = object.ValueView() != nullptr ? object.ValueView()->Current() : 0;
            // The signal also carries a text for the value; null says there is none. The property
            // notification below serves clients that listen for that instead.
            g_signal_emit_by_name(a, "value-changed", v, nullptr);
            g_object_notify(G_OBJECT(a), "accessible-value");
            break;
        }
        // As GTK's tree view tells its cells: the new one by index and object, the one gone
        // by the index it had (its object is about to go). atk-bridge passes neither on for a
        // table that manages its descendants (GTK's neither); in-process ATK clients hear them.
        case TAccessibleEvent::ChildAdded: {
            // The child may be gone again by now, and then nothing is sent.
            TAccessible* child = object.Child(int32_t(detail));
            if (child != nullptr) g_signal_emit_by_name(a, "children-changed::add", gint(detail), Wrap(child));
            break;
        }
        case TAccessibleEvent::ChildRemoved:
            g_signal_emit_by_name(a, "children-changed::remove", gint(detail), nullptr);
            break;
        case TAccessibleEvent::VisibleDataChanged: g_signal_emit_by_name(a, "visible-data-changed"); break;
        case TAccessibleEvent::ActiveDescendantChanged: {
            TAccessibleTable* table = object.TableView();
            TAccessible* cell = table != nullptr ? table->ActiveDescendant() : nullptr;
            if (cell != nullptr) g_signal_emit_by_name(a, "active-descendant-changed", Wrap(cell));
            break;
        }
        case TAccessibleEvent::WindowShown:
            // The window is announced as the root's child before its own "create"; hiding goes the
            // other way round, with "destroy" first.
            g_signal_emit_by_name(Root(), "children-changed::add", object.IndexInParent(), a);
            g_signal_emit_by_name(a, "create");
            break;
        case TAccessibleEvent::WindowHidden:
            g_signal_emit_by_name(a, "destroy");
            // No index is given here; the window is named by its object.
            g_signal_emit_by_name(Root(), "children-changed::remove", -1, a);
            break;
        case TAccessibleEvent::WindowActivated:
            atk_object_notify_state_change(a, ATK_STATE_ACTIVE, TRUE);
            g_signal_emit_by_name(a, "activate");
            break;
        case TAccessibleEvent::WindowDeactivated:
            atk_object_notify_state_change(a, ATK_STATE_ACTIVE, FALSE);
            g_signal_emit_by_name(a, "deactivate");
            break;
    }
}

// A wrapper can outlive its object, since queued work and clients may hold references to it, so
// the tie between the two is cut here.
void TAtkEventListener::Destroyed(TAccessible& object) { Forget(object); }

}  // namespace atkbridge
