// The program: the start sequence with the splash and the main window.

#include "shell/frm_main_form.h"
#include "shell/frm_splash.h"
#include "shell/startup_class.h"

int main(int argc, char** argv)
{
    return shell::Main(
        argc, argv, {[] { return new shell::Frm_Splash; }, [] { return new shell::Frm_MainForm; }});
}
