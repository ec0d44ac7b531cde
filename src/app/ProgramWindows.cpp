#include "app/ProgramWindows.h"

#include "app/MDIForm1.h"

void RegisterProgramWindows(MDIForm1& frame) {
    // Each working window plugs in here with frame.SetWindowFactory(key, ...); the editor also sets
    // frame.SetLockEditorHook(...).
    (void)frame;
}
