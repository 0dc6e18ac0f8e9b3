#pragma once
// The events the watcher finds, as ATK signals: state changes, text inserted and removed, the
// caret, values, children of tables, visible data, the active descendant and windows. ATK's
// emission hooks pass them on to atk-bridge while it runs.
#include "platform/controls/Accessible.h"

namespace atkbridge {

class TAtkEventListener : public TAccessibleListener {
public:
    void Notify(TAccessible& object, TAccessibleEvent event, uint32_t detail, const TAccessibleTextChange* text) override;
    void Destroyed(TAccessible& object) override;
};

}  // namespace atkbridge
