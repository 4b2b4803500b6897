// The version both executables report with --version.
#pragma once

constexpr const char* satellitesVersion = "1.0.0";
