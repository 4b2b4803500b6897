// The probe: the real application (ofApp, on the real toolkit and frame loop) with every handler
// also reporting on standard output, for whole-program tests of what the product does not print
// (where a click landed, the held buttons and keys at the next update, the exit event).
//
// The probe is app_tests itself: started with SATELLITES_PROBE_APP=1 in its environment it runs
// the program's main sequence with a ProbeApp instead of running tests. Start it with
//
//     AppHarness probe(probeOptions());   // copies app_tests as <root>/x/y/z/probe
//
// Lines it prints (one per event, flushed at once):
//     "probe setup <width> <height>"
//     "probe frame <n>"                                     at each draw, n = ofGetFrameNum()
//     "probe mousePressed <x> <y> <button> mouse=<mouseX>,<mouseY> held=<0|1>"
//         (also mouseReleased, mouseDragged; mouseMoved without a button), held being
//         ofGetMousePressed(button) inside the handler
//     "probe keyPressed <key>" / "probe keyReleased <key>"
//     "probe update buttons=<L><M><R> keys=<any> m=<0|1> ctrl=<0|1> lctrl=<0|1>"
//         from update, whenever that state differs from the previous update's
//     "probe cursor <hidden|normal>"                        from update, whenever the cursor
//         mode differs from the previous update's (the window starts with a normal cursor)
//     "probe exit"                                          from ofApp's exit handler
#pragma once

#include "AppHarness.h"

// Harness options that run the probe instead of the product, with the bundled sample data.
AppHarness::Options probeOptions();
