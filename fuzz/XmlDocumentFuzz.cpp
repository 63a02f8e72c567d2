// Any document built into objects the way a skin is: through the document map, BaseXML and
// macros, and the object factory with the framework's registrations. A bad document may only end
// in one of the framework's own errors.
#include "framework/GdiplusGfxLayer.h"
#include "framework/GridLayout.h"
#include "framework/GuiObject.h"
#include "framework/widgets/FlowLayout.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "fuzz/FuzzInput.h"

#include <tinyxml.h>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("QUORIL_LIB", TUNER_DATA_DIR, 1);
    unsetenv("QUORIL_EDIT_XML");
    RegisterFrameworkClasses();
    // BaseXML names resolve beside the fuzzer's own fixtures.
    DllDocMapInstance().SetApplicationRoot(TUNER_FIXTURES_DIR "/layouts/app");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzInput input(data, size);
    _DocMap& map = DllDocMapInstance();
    TiXmlDocument* document = map.GetDocument(input.Path(), true);
    if (!document)
        return 0;
    try {
        XMLLoadSave reader;
        if (TiXmlElement* root = reader.ResolveElement(document->RootElement()))
            std::make_unique<Orv::GridLayout>(root, true);
    } catch (const XMLLoadSave::XMLLoadSaveException&) {
    } catch (const Orv::ScreenManagerNotReady&) {
        // Screens and screen slots need a window with a screen manager, which the fuzzer has not.
    } catch (const GdiplusGfxLayer::Image::InvalidImageException&) {
    } catch (const Orv::FlowLayout::TooManyElementsException&) {
    } catch (const Orv::FlowLayout::NoFixedElementException&) {
    } catch (const Orv::FlowLayout::NoExpandableElementException&) {
    }
    map.ReleaseDocument(document);
    return 0;
}
