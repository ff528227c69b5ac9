// Program entry: the one window and the message loop.
#include "win32/U_Koravel.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand)
{
    TForm1 form;
    Form1 = &form;
    ShowWindow(form.Handle, showCommand);
    UpdateWindow(form.Handle);
    const int status = runMessageLoop(form);
    Form1 = nullptr;
    return status;
}
