// The application's global objects: its whole state, with static lifetime.
//
// The seven integers are constant-initialised, so they hold their values before any constructor
// runs. The other objects are constructed before main in the order they are defined in
// AppState.cpp (hudTextSystems first, systems last) and destroyed in reverse order at exit.
// The factors never change after start; the three counters change only during setup.
#pragma once

#include "Pillar.h"
#include "Query.h"
#include "SatelliteSystem.h"

#include "ofEasyCam.h"
#include "ofMesh.h"
#include "ofTrueTypeFont.h"

#include <string>
#include <vector>

extern int dayFactor;         // multiplier of every day value (scene x)
extern int hourFactor;        // multiplier of every hour value (scene z)
extern int minQueries;        // least run length that makes a user a system
extern int globalY;           // vertical level counter: one step per system built
extern int boxVertexCount;    // vertices of one system's sphere in theMesh
extern int globalIndexCount;  // vertices already in theMesh, added to each new sphere's indices
extern int textScale;         // the fonts' pixel sizes over their usual ones (a screenshot's --scale)

extern std::string hudTextSystems;  // heads-up list of the selected user's queries
extern std::string hudTextPillars;  // heads-up list of the matching checkout titles
extern ofTrueTypeFont font3D;   // size 50 (times textScale): the query labels in the scene
extern ofTrueTypeFont fontHud;  // size 12 (times textScale): the heads-up lists
extern ofMesh theMesh;  // every system's sphere, in the order of systems
extern ofEasyCam cam;    // the orbit camera; registers its update listener when constructed
extern std::vector<Pillar> pillars;          // every checkout record
extern std::vector<Query> data;              // every query record
extern std::vector<SatelliteSystem> systems;  // one per run of at least minQueries queries

// Gives the memory of the record vectors and of theMesh's vertices and indices back to the system on every
// core, which the end of the process would do on one thread. For the very end, once nothing
// reads or writes them any more: afterwards they read as zeros.
void giveBackRecordsAtEnd();

// Puts the counters, strings, fonts, mesh and record vectors back to their start values (the
// factors and minQueries too; the fonts unloaded, so call it while the context that loaded them
// is current). Only tests call this: the application fills its state once.
void resetAppStateForTesting();
