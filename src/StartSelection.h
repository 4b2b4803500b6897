// Starting a run with a user already selected (--select USER): that user's first system selected
// as a press on it leaves it, and the view aimed at it when the start view does not show it.
#pragma once

#include "ofCamera.h"
#include "ofEasyCam.h"
#include "ofRectangle.h"
#include "ofVec3f.h"

#include <string>

// Whether `point` projects into `viewport` (edges included) and between the clip planes when
// `camera` (its field of view and clip planes) stands in an orbit camera's start pose round
// `target`: the image-plane distance in front of it (+Z), looking along -Z.
bool insideStartView(const ofVec3f& point, const ofCamera& camera, const ofVec3f& target,
                     const ofRectangle& viewport);

// Needs the dataset loaded. Selects the first system (in the order of `systems`) of user
// `userId`; when its centre lies outside the start view, `camera` starts aimed at it instead of
// the origin. Returns "" then, or the usage error (without the program name) when the user has
// no row in `data` or no system; nothing changes in that case.
std::string selectUserAtStart(int userId, ofEasyCam& camera, const ofRectangle& viewport);
