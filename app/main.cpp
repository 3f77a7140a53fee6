#include <QtGlobal>

#include "app/CGrimloreApp.h"

// The one application object, alive for the whole process.
CGrimloreApp theApp;

int main(int argc, char** argv) {
    // The icons and toolbar images are compiled into the UI library; a static library's
    // resources are only linked in when asked for.
    Q_INIT_RESOURCE(resources);
    return theApp.Run(argc, argv);
}
