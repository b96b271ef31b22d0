#pragma once
// What the image builder says of the project that the description writers
// read (the shell's path strings), so that a test can hold a writer's
// refusal of a table file to the builder's words for it.

#include "framework/SysUtils.h"
#include "image/DeviceImage.h"
#include "image/ImageBuild.h"
#include "image/ImageError.h"

#include <string>

// The builder's refusal without its own frame ("The image cannot be built: "
// and the full stop), or "(built)" when it builds the project as model.
inline std::string Builder_Words(int model) {
    TImageSources sources = TImageSources::From_Globals();
    sources.Model_Code = model;
    try {
        Build_Device_Image(sources);
    } catch (const EImageError& e) {
        const std::string message = StringToUtf8(e.Message());
        const std::string frame = "The image cannot be built: ";
        if (message.rfind(frame, 0) != 0 || message.back() != '.') return message;
        return message.substr(frame.size(), message.size() - frame.size() - 1);
    }
    return "(built)";
}
