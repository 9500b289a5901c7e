#pragma once

// Code points of the icon font's glyphs that the application draws.
enum class MaterialIcon : char16_t {
    sync = 0xe627,
    refresh = 0xe5d5,
    visibility = 0xe8f4,
    visibilityOff = 0xe8f5,
    person = 0xe7fd,
    send = 0xe163,
    map = 0xe55b,
    moreHoriz = 0xe5d3,
    close = 0xe5cd,
    check = 0xe5ca,
    arrowDropDown = 0xe5c5,
};
