/*
 * Fills in a message box request, with null text shown as empty, and shows it.
 */
#include "framework/error_box.h"

#include "platform/window/message_box.h"

void ShowErrorBox(const char* text) {
    plat::MessageBoxRequest request;
    request.caption = "Error";
    request.text = text ? text : "";
    request.flags = plat::kMessageBoxOk;
    plat::ShowMessageBox(request);
}
