// Run-time class information: names, bases and the kind-of test.
#include <gtest/gtest.h>

#include "app/CObject.h"

namespace runtime_class_test {

class CAnimal : public CObject {
    DECLARE_DYNAMIC(CAnimal)
};
class CBeast : public CAnimal {
    DECLARE_DYNAMIC(CBeast)
};
class CPlant : public CObject {
    DECLARE_DYNAMIC(CPlant)
};

IMPLEMENT_DYNAMIC(CAnimal, CObject)
IMPLEMENT_DYNAMIC(CBeast, CAnimal)
IMPLEMENT_DYNAMIC(CPlant, CObject)

TEST(CRuntimeClassTest, KindOfFollowsTheBaseChain) {
    // The beast is tested through a CObject reference, so the answers have to come from the
    // object's own run-time class and not from the static type.
    const CBeast beast;
    const CObject& object = beast;
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CBeast)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CAnimal)));
    EXPECT_TRUE(object.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(object.IsKindOf(RUNTIME_CLASS(CPlant)));
    // A null class is accepted and matches nothing, although the base chain itself ends in null.
    EXPECT_FALSE(object.IsKindOf(nullptr));

    const CAnimal animal;
    // The test walks upwards only: a base object is not a kind of the class derived from it.
    EXPECT_FALSE(animal.IsKindOf(RUNTIME_CLASS(CBeast)));
    EXPECT_TRUE(CObject().IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(CObject().IsKindOf(RUNTIME_CLASS(CAnimal)));
}

TEST(CRuntimeClassTest, ClassesCarryTheirNamesAndBases) {
    const CBeast beast;
    const CRuntimeClass* c = beast.GetRuntimeClass();
    EXPECT_STREQ(c->m_lpszClassName, "CBeast");
    EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CAnimal));
    // Two steps up from CBeast lead over CAnimal to CObject, whose own base pointer is null and
    // ends the chain.
    EXPECT_STREQ(c->m_pBaseClass->m_pBaseClass->m_lpszClassName, "CObject");
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_TRUE(RUNTIME_CLASS(CBeast)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(RUNTIME_CLASS(CObject)->IsDerivedFrom(RUNTIME_CLASS(CBeast)));
}

}  // namespace runtime_class_test
