#pragma once

class TDesignItem;

// What a stage's register needs of a component palette: the prototype that
// the pressed button names, and putting the palette back to its arrow.
class TDsnPalette
{
public:
    virtual ~TDsnPalette() = default;

    // Null while the arrow (selection) button is down.
    virtual const TDesignItem *pressedPrototype() const = 0;
    virtual void releaseButton() = 0;
};
