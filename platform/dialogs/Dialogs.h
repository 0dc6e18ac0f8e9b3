#pragma once
// Message dialogs: a modal box with an icon, a text and a row of buttons, centred on the screen.
// The first button is the default (Enter presses it and it starts with the focus); Escape
// presses Cancel, else No, else OK when the box has one of them.
//
// Linking this unit makes the application's default error display (what HandleException
// shows for an exception that escapes a handler) a message box with the error icon, the
// exception's message and an OK button.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/controls/Forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// In the order the buttons appear.
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll };
using TMsgDlgButtons = uint32_t;  // a set: bit (1 << TMsgDlgBtn)

constexpr TMsgDlgButtons MsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
{
    TMsgDlgButtons set = 0;
    for (TMsgDlgBtn b : buttons) set |= 1u << b;
    return set;
}
constexpr TMsgDlgButtons mbOKCancel = MsgDlgButtons({mbOK, mbCancel});
constexpr TMsgDlgButtons mbYesNoCancel = MsgDlgButtons({mbYes, mbNo, mbCancel});
constexpr TMsgDlgButtons mbAbortRetryIgnore = MsgDlgButtons({mbAbort, mbRetry, mbIgnore});

// The dialog, not yet shown, owned by the application (free it after ShowModal). Its
// controls are named "Image", "Message" and after the buttons ("OK", "Cancel", "Yes", ...).
// An empty button set gets an OK button. Raises EInvalidOperation without an application.
TCustomForm* CreateMessageDialog(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// Shows the dialog modally and returns the modal result of the button pressed (mrCancel when
// the box was closed otherwise).
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        int32_t HelpCtx = 0);
// A message with an OK button and no icon, titled with the application's title.
void ShowMessage(const std::string& Msg);
