/*
 * Tests Registry, a store of named values. Names match without regard to case, and a Scope lets
 * declared names shadow outer ones until the scope ends. epoch changes only when the stored values
 * may have moved.
 */
#include "base/registry.h"

#include <gtest/gtest.h>

#include "base/error.h"

using wb::Registry;
using wb::Value;

TEST(Registry, NamesIgnoreCaseAndScopesShadowThenRelease) {
    Registry r;
    r.set("cFarmer", Value::text("A"));
    EXPECT_EQ(r.get("CFARMER").str(), "A");
    {
        Registry::Scope s(r);
        r.declare("CFARMER", Value::text("B"));
        r.declare("CTICKET", Value::text("000001"));
        EXPECT_EQ(r.get("cfarmer").str(), "B");
        r.set("cTicket", Value::text("000002"));
        EXPECT_EQ(r.get("CTICKET").str(), "000002");
    }
    EXPECT_EQ(r.get("CFARMER").str(), "A");
    EXPECT_FALSE(r.has("CTICKET"));
    EXPECT_THROW(r.get("CTICKET"), wb::Error);
}

TEST(Registry, EpochChangesOnlyWhenPointersMayMove) {
    Registry r;
    r.declare("NWEI", Value::number(1));
    uint64_t e = r.epoch();
    r.set("NWEI", Value::number(2));
    EXPECT_EQ(r.epoch(), e);
    { Registry::Scope s(r); }
    EXPECT_NE(r.epoch(), e);
}
