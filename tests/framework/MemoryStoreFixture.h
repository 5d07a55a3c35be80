// Test base: every singleton forgotten, and a fresh in-memory key-value store installed.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"

namespace kestova {

class MemoryStoreFixture : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { SingletonRegistry::ResetAll(); }
    void Fresh() {
        SingletonRegistry::ResetAll();
        auto store = std::make_unique<MemoryKeyValueStore>();
        store_ = store.get();
        PlayerPrefsHelper::SetStore(std::move(store));
    }
    MemoryKeyValueStore* store_ = nullptr;
};

}  // namespace kestova
