#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QRVProcessorInterface;

/**
    The framework's look-and-feel for everything the toolkit draws itself: popup menus, tooltips,
    scroll bars, the background and caret of text editors, combo-box menus and the lasso. It also
    maps the font name "Inter" with the styles Regular, Medium and SemiBold to the embedded theme
    typefaces. Colours come from the theme palette, fonts from the theme fonts.

    One instance is shared by every open editor of the loaded library and is the desktop's default
    look-and-feel while it lives. It keeps no drawing state between calls.

    Threading: message thread only.
*/
class QRVLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Clears the toolkit's typeface cache and sets the popup-menu background (transparent) and
        the scroll bar's thumb (P3) and track (P33) colours. */
    QRVLookAndFeel();

    /** The processor whose editor was opened last (not owned; null at construction). Nothing
        that draws reads it. */
    void setProcessorInterface (QRVProcessorInterface* newInterface) noexcept { processorInterface = newInterface; }
    QRVProcessorInterface* getProcessorInterface() const noexcept { return processorInterface; }

    /** The tooltip text as it is laid out and drawn: font F11 in P6, line spacing 2.5, wrapped
        by words at 350 pixels. */
    static juce::TextLayout createTooltipLayout (const juce::String& text);

    //==============================================================================
    void drawScrollbar (juce::Graphics&,
                        juce::ScrollBar&,
                        int x,
                        int y,
                        int width,
                        int height,
                        bool isScrollbarVertical,
                        int thumbStartPosition,
                        int thumbSize,
                        bool isMouseOver,
                        bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::Path getTickShape (float height) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    /** The menu's gradient under a 1-pixel outline: a rounded rectangle (corner size 8) where
        menu windows can be see-through, else a square one that reaches the window's edge. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool isActive,
                            bool isHighlighted,
                            bool isTicked,
                            bool hasSubMenu,
                            const juce::String& text,
                            const juce::String& shortcutKeyText,
                            const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&,
                                     const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    void getIdealPopupMenuItemSize (const juce::String& text,
                                    bool isSeparator,
                                    int standardMenuItemHeight,
                                    int& idealWidth,
                                    int& idealHeight) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    void drawCornerResizer (juce::Graphics&, int width, int height, bool isMouseOver, bool isMouseDragging) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText,
                                           juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawLasso (juce::Graphics&, juce::Component& lassoComp) override;

protected:
    /** Whether a menu window can show the desktop through its corners: what
        juce::Desktop::canUseSemiTransparentWindows says (false on X11 without a compositor). */
    virtual bool canShowSeeThroughMenus() const;

private:
    QRVProcessorInterface* processorInterface = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVLookAndFeel)
};
