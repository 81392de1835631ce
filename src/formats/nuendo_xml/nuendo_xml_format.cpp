/*
 * Describes the Nuendo XML Track Archive to the format registry. It gives the ".xml" extension,
 * the load and save adapters, the content check and a Load and a Save menu item, each with its own
 * shortcut and dialog texts. It also hooks in the notices that follow a finished load or save.
 */
#include "formats/nuendo_xml/nuendo_xml.hpp"

namespace rw {

FormatIo nuendo_xml_format() {
    FormatIo f{FormatId::nuendo_xml, "Nuendo XML Track Archive", {".xml"}, {{"nuendo-xml"}}, load_nuendo_xml_list, {},
               save_nuendo_xml_list, looks_like_nuendo_xml};
    f.load_item = {"NuendoXMLTrackArchive1", "Nuendo &XML Track Archive", "Ctrl+Alt+X",
                   {"select a XML file...          ", "XML files (*.xml)", "*.xml", "Open Nuendo XML files",
                    "Set options to load EDL", "", "loading Nuendo XML ..."}};
    f.save_item = {"SaveNuendoXMLTrackArchive1", "Nuendo &XML Track Archive", "Ctrl+X",
                   {"save as Steinberg XML file...          ", "XML files (*.xml)", "*.xml", "Save as Steinberg XML",
                    "Set options to save Steinberg XML Track Archive", "", "creating Steinberg XML track archive ...",
                    false, GainPreset::nuendo_xml, ".xml"}};
    // These run only after a load or save has finished, so the oversized-fade and removed-clip
    // warnings appear once the views hold the loaded lists.
    f.after_load = nuendo_xml_load_notices;
    f.after_save = nuendo_xml_save_notice;
    return f;
}

}  // namespace rw
