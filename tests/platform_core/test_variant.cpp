/*
 * Pins how variant values are classified, converted and compared, above all when they are null.
 * Null is kept apart from zero throughout: it converts to an empty text, needs a default to become
 * a number, and equals just another null.
 */
#include <core/core.h>

#include <gtest/gtest.h>

TEST(Variant, NullAndKinds)
{
    EXPECT_TRUE(VarIsNull(Null()));
    // A variant that has a type but no value is null too.
    EXPECT_TRUE(VarIsNull(QVariant(QMetaType::fromType<double>())));
    EXPECT_FALSE(VarIsNull(QVariant(0)));
    EXPECT_TRUE(VarIsEmpty(QVariant(QString())));
    EXPECT_EQ(VarType(QVariant::fromValue(short(1))), varSmallint);
    EXPECT_EQ(VarType(QVariant(1)), varInteger);
    EXPECT_EQ(VarType(QVariant(1.5)), varDouble);
    EXPECT_EQ(VarType(QVariant(QString("a"))), varString);
    EXPECT_EQ(VarType(QVariant(QDateTime::currentDateTime())), varDate);
    EXPECT_EQ(VarType(QVariant(true)), varBoolean);
    EXPECT_EQ(VarType(Null()), varEmpty);
}

TEST(Variant, Conversions)
{
    // These tests have no fixture, so the settings are reset here; the decimal comma and the date
    // order below depend on them.
    ResetFormatSettings();
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStr(QVariant(1.5)), "1,5");
    EXPECT_EQ(VarToStr(QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0)))), "02/01/2024");
    EXPECT_DOUBLE_EQ(VarToFloat(QVariant(QString("2,5"))), 2.5);
    EXPECT_THROW(VarToFloat(Null()), EConvertError);
    EXPECT_DOUBLE_EQ(VarToFloatDef(Null(), 3), 3);
    // Rounded, not cut: 2.5 gives 3.
    EXPECT_EQ(VarToInt(QVariant(2.5)), 3);
    EXPECT_EQ(VarToDateTime(QVariant(QString("02/01/2024"))), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    EXPECT_TRUE(VarToBool(QVariant(QString("1"))));
    EXPECT_EQ(NVL(Null(), 5).toInt(), 5);
}

TEST(Variant, Equality)
{
    EXPECT_TRUE(VarEquals(Null(), Null()));
    EXPECT_FALSE(VarEquals(Null(), QVariant(0)));
    // Numbers compare by value across types, and a number also equals its text, but text against
    // text is case-sensitive.
    EXPECT_TRUE(VarEquals(QVariant(1), QVariant(1.0)));
    EXPECT_TRUE(VarEquals(QVariant(qint64(10)), QVariant(QString("10"))));
    EXPECT_FALSE(VarEquals(QVariant(QString("a")), QVariant(QString("A"))));
    EXPECT_EQ(VarArrayOf({1, "x"}).toList().size(), 2);
}
