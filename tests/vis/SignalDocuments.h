#pragma once

#include "framework/xml/XmlDocument.h"
#include "platform/Surface.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vis_test {

constexpr std::uint32_t kPictureBlue = 0xFF0000FF;  // the picture the bars reveal
constexpr std::uint32_t kMarkerRed = 0xFFFF0000;

// A solid blue picture in a temporary folder, for the bar displays.
struct BarPicture {
    BarPicture() : path(folder.Path() + "/bars.png")
    {
        Surface pixels(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.SetPixel(x, y, kPictureBlue);
        EXPECT_TRUE(pixels.SavePng(path));
    }
    // The "SpecAn" configuration: markers a tenth of the height, in red.
    std::string SpecAn(int bars) const
    {
        return "<SpecAn><Image ImageFile=\"" + path +
               "\" /><Bar PercOfVizForBar=\"0.1\" Color=\"255,0,0,255\" />"
               "<Config NumBars=\"" +
               std::to_string(bars) + "\" /></SpecAn>";
    }
    TempFolder folder;
    std::string path;
};

// A document parsed from text, kept for the objects made from it.
struct ParsedDocument {
    explicit ParsedDocument(const std::string& text)
    {
        document.Parse(text.c_str());
        EXPECT_FALSE(document.Error()) << text;
    }
    TiXmlElement* Root() { return document.RootElement(); }
    XmlDocument document{"parsed.xml"};
};

}  // namespace vis_test
