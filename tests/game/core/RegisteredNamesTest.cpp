// Every type the game, the ads framework and the engine register has a name of
// its own: a clash would leave scene files reaching only one of the two types.
#include <gtest/gtest.h>

#include "platform/core/Reflection.h"

TEST(RegisteredNames, NoRegistrationOfTheShippedTypesIsRefused) {
    std::string all;
    for (const auto& e : platform::TypeRegistry::RegistrationErrors()) all += e + "\n";
    EXPECT_EQ(all, "");
    EXPECT_NE(platform::TypeRegistry::Find("GameManager"), nullptr) << "the game's types are linked in";
}
