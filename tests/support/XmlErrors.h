#pragma once

#include "framework/xml/XMLLoadSave.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

// make() must throw the framework's XML error having logged exactly one message, and that message
// contains part (such as "Element = Data Attribute = Value").
template <class Make>
void ExpectXmlError(Make make, const std::string& part)
{
    LogCapture log;
    EXPECT_THROW(make(), XMLLoadSave::XMLLoadSaveException);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find(part), std::string::npos) << log.Messages()[0];
}
