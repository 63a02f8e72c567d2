/*
 * Checks that registering the framework and display classes lets the global factory build each
 * display type from an XML element carrying its name, and that an unregistered name yields
 * nothing. Creates parses the text, asks the factory for an object and tests the object's dynamic
 * type. FileText reads whole fixture files for the displays that need larger documents.
 */
#include "vis/VisRegistration.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "tests/vis/SignalDocuments.h"
#include "tests/vis/VisDrawing.h"
#include "vis/GradientVis.h"
#include "vis/MetronomeVis.h"
#include "vis/ObjectSliderVis.h"
#include "vis/SampleVis.h"
#include "vis/TuneVis.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace vis_test;

namespace {

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    // A file that cannot be opened yields an empty string, which Creates then parses.
    text << in.rdbuf();
    return text.str();
}

template <class T>
bool Creates(const std::string& text)
{
    ParsedDocument document(text);
    const boost::shared_ptr<Orv::GuiObject> object =
        DllGlobalObjectFactoryInstance().CreateObjectFromElement(document.Root());
    // A failed creation leaves a null pointer, and dynamic_cast of null gives null, so it also
    // returns false.
    return dynamic_cast<T*>(object.get()) != nullptr;
}

}  // namespace

TEST(VisRegistration, EachDisplayTypeIsCreatedFromXmlByItsName)
{
    RegisterFrameworkClasses();
    RegisterVisClasses();
    BarPicture picture;
    const std::string signal = "<OScope Color=\"0,255,0,255\" />" + picture.SpecAn(8);
    EXPECT_TRUE(Creates<SampleVis>("<SampleVis>" + signal + "</SampleVis>"));
    EXPECT_TRUE(Creates<MetronomeSampleVis>("<MetronomeSampleVis>" + signal + "</MetronomeSampleVis>"));
    EXPECT_TRUE(Creates<TuneVis>(FileText(kFixtures + "/TuneVis.xml")));
    EXPECT_TRUE(Creates<MetronomeVis>(FileText(kFixtures + "/MetronomeVis.xml")));
    // An element named ThresholdVis is expected to produce a GradientVis.
    EXPECT_TRUE(Creates<GradientVis>("<ThresholdVis ColorLow=\"0,0,255,255\" ColorHigh=\"255,0,0,255\" />"));
    EXPECT_TRUE(Creates<PowerLightVis>("<PowerLightVis />"));
    EXPECT_TRUE(Creates<BeatLightVis>("<BeatLightVis />"));
    // Even the GuiObject base cast must fail here, so the factory is expected to give no object at
    // all for this name.
    EXPECT_FALSE(Creates<Orv::GuiObject>("<SignalVis />"));
}
