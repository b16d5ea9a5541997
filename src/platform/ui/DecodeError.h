#pragma once

namespace ui {

// Why a picture's bytes gave no pixels.
enum class DecodeError { None, NotAnImage, TooLarge, Damaged, TooManyScans, Stopped };

inline const char* describe(DecodeError error)
{
    switch (error) {
    case DecodeError::None: return "";
    case DecodeError::NotAnImage: return "not an image";
    case DecodeError::TooLarge: return "picture too large";
    case DecodeError::Damaged: return "picture damaged or incomplete";
    case DecodeError::TooManyScans: return "picture has too many scans";
    case DecodeError::Stopped: return "decoding stopped";
    }
    return "not an image";
}

}
