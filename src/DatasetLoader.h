// Loading the two tables into the application's records (setup's data steps).
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

// The mesh set-up before any sphere arrives: separate triangles from the index list, no vertex
// colours.
void setupMesh();

// Reads the query table and the checkout table (bare names resolve in the data folder), fills
// `data`, builds `systems` (each appending its sphere to theMesh), prints "<n> systems", fills
// `pillars` and prints "<n> pillars". A missing table loads as empty. When standard error is a
// terminal and this takes more than a second, a progress line shows there meanwhile. The tables
// are cut and parsed on every core, and the systems built on a thread of their own while the
// records are put in place.
//
// `stop` (may be null): once set, from another thread, the reading and the building end at their
// next piece or system and this returns at once, printing nothing, with the state unfinished:
// for a program that is ending.
void loadDataset(const std::string& queryFile = "varo_data.csv", const std::string& checkoutFile = "tesk_data.csv",
                 const std::atomic<bool>* stop = nullptr);

// Turns every run of at least minQueries consecutive records of one user in `data` into a
// SatelliteSystem, in file order.
void buildSystems();

// Appends the face normals of the finished theMesh to its normals (one per index).
void appendFaceNormals();

// The whole of it, in this order: setupMesh, loadDataset with the two tables, appendFaceNormals.
// Pure computing and output: no OpenGL, so it may run on any thread. `stop` as for loadDataset.
void loadScene(const std::atomic<bool>* stop = nullptr);

// value × factor with two's-complement wrap-around instead of signed-overflow undefined
// behaviour: what a 32-bit multiply gives, defined for every input.
int scaledValue(int value, int factor);

// The pieces of loadDataset, for a loading that runs them in steps of its own (SliceLoad.h).
// Every pillar from `first` on rises to `level`: the new ones to the top level of the systems
// planned for the new records.
void raisePillars(std::size_t first, int level);
// Prints "<n> systems" and "<n> pillars" as loadDataset does when it ends.
void printCounts();
