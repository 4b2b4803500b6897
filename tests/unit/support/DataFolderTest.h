// A test whose tables lie in a folder of their own, set as the data folder, with the
// application's state reset before and after.
#pragma once

#include "AppState.h"
#include "TempFolder.h"

#include "ofUtils.h"

#include <gtest/gtest.h>

class DataFolderTest : public testing::Test {
protected:
    void SetUp() override {
        resetAppStateForTesting();
        ASSERT_FALSE(folder.path.empty());
        ofSetDataPathRoot(folder.path);
    }
    void TearDown() override {
        resetAppStateForTesting();
        ofSetDataPathRoot("../../../data/");
    }

    TempFolder folder;
};
