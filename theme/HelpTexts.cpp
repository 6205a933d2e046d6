/*
 * Defines the help texts for the controls of a synthesizer and its effects, as constant strings in
 * one namespace. Each string opens with a title in capitals, and most go on after a blank line
 * with a body, sometimes a bulleted list and a tip or caution. No function runs here: the strings
 * are built top to bottom while the binary loads, so an entry that reuses another must stand below
 * it, and static initialisers in other source files can't count on them being ready. The header
 * comes first because a const at namespace scope stays private to its source file unless an
 * earlier declaration made it extern.
 */
#include "theme/HelpTexts.h"

// The bullet, indent, tip, caution, degree and arrow marks are joined in from this source file's own
// copy of the glyph strings, which is built before the entries below.
#include "constants/SymbolGlyphs.h"

namespace HelpTexts
{
    // The compiler joins neighbouring literals with nothing between them, so a sentence split over
    // two source lines needs its space inside the quotes. Without the one after "short" the text
    // would read "shortexplanation". A literal passed to juce::String like this should stay plain
    // ASCII, which is why special marks come from SymbolGlyphs.
    const juce::String tooltipMode ("TOOLTIP MODE\n\n"
                                    "Choose how tooltips appear.\n\n"
                                    "With TOOLTIP MODE on, resting the pointer on a control shows its name and a short "
                                    "explanation. Turn it off once you know your way around.");

    // The bracketed part is built first: joining the glyph to a literal gives a new string and
    // leaves the shared glyph as it was, and that result is appended to the body. The tip is
    // broken by hand after "overwrite the", and its second line opens with four spaces to stand in
    // from the edge. A rewording has to move that break by hand too.
    const juce::String savePreset = juce::String ("SAVE PRESET\n\n"
                                                  "Save the current settings as a preset in your USER folder.\n\n"
                                                  "Enter a name and choose the tags that describe the sound.\n\n")
                                    + (SymbolGlyphs::sun
                                       + " Hold down the Shift key while saving to overwrite the\n"
                                         "    preset that is loaded.");

    // Covers one module, where savePreset covers the whole sound. There is no tip about
    // overwriting here, so the Shift shortcut is described for full presets alone.
    const juce::String saveSubpreset (
        "SAVE SUBPRESET\n\n"
        "Save the settings of this module as a subpreset, so you can recall them inside any other preset.");

    // The draw is limited to presets that pass the browser's current filter. The caution after
    // privateUseGlyph is there because loading replaces the current settings.
    const juce::String randomPreset =
        juce::String ("RANDOM PRESET\n\n"
                      "Load a random preset from the presets that match the current filter.\n\n")
        + (SymbolGlyphs::privateUseGlyph + " Unsaved changes to the current preset will be lost.");

    // Parallel to randomPreset, but the caution is narrower: what is lost is the unsaved state of
    // this module, not of the whole preset. Keep the two wordings apart when editing either.
    const juce::String randomSubpreset =
        juce::String ("RANDOM SUBPRESET\n\n"
                      "Load a random subpreset for this module.\n\n")
        + (SymbolGlyphs::privateUseGlyph + " Unsaved changes to this module will be lost.");

    const juce::String browserView ("BROWSER VIEW\n\n"
                                    "Switch the browser between the list of presets and the list of sound sources.");

    // Broken into short lines by hand, unlike most bodies, which leave wrapping to whatever draws
    // them. modulationType2 reuses the whole string, so a change here shows up there as well.
    const juce::String modulationType ("MODULATION TYPE\n\n"
                                       "Choose between through-zero frequency\n"
                                       "modulation and a unique flavor of\n"
                                       "amplitude modulation.");

    // Must stay below modulationType, because strings in one source file are built in the order
    // they are defined; above it, this would copy from a string that doesn't exist yet. The "\n\n"
    // and the two note lines are separate literals that merge before the + is applied, so the
    // result is the full modulationType text, a blank line and a two-line note about the sampler.
    const juce::String modulationType2 = modulationType
                                         + "\n\n"
                                           "Note that the sampler does not support\n"
                                           "AM/FM when in FLEX mode.";

    // One of two POSITION texts. Here it is the place in a sample where grains are read; position2
    // is the place in a wavetable. Titles repeat across the namespace, so refer to an entry by its
    // constant and not by its title.
    const juce::String position ("POSITION\n\n"
                                 "Set the position in the sample from which the grains are read.\n\n"
                                 "Modulate POSITION to scan through the sample.");

    // Promises that negative values and zero are reachable. If the range of SPEED is ever cut to
    // positive values, the last sentence has to go with it.
    const juce::String speed ("SPEED\n\n"
                              "Set how fast the read position moves through the sample.\n\n"
                              "Negative values play the sample backwards; zero freezes it.");

    // Refers to SPEED by the title used in the entry above. Such cross-references are plain text,
    // so renaming a control means searching this whole list for its old title.
    const juce::String speedSync (
        "SPEED SYNC\n\n"
        "Lock SPEED to the tempo of your DAW, so the position moves through the sample in musical time.");

    // Concerns the read position in the sample. stereoOffset2 carries the same title but describes
    // the modulation phase between the channels.
    const juce::String stereoOffset (
        "STEREO OFFSET\n\n"
        "Offset the read position of the right channel against the left one for a wider, more diffuse image.");

    const juce::String offsetSync ("OFFSET SYNC\n\n"
                                   "Lock STEREO OFFSET to note values of the tempo of your DAW.");

    // A rate in grains per second fixes the gap between starts: at 20 grains a second a new one
    // begins every 50 ms. Grains longer than that gap overlap, which is what blends them into a
    // texture.
    const juce::String rate ("RATE\n\n"
                             "Set how many grains start every second.\n\n"
                             "Low rates give separate, rhythmic grains; high rates blend them into a smooth texture.");

    // Shows how a bulleted item that is too long for one line is put together: the bullet part
    // ends in a newline after "note", then threeSpaces opens the next line before "values.". The
    // blank lines between the items keep such a wrapped item apart from its neighbours.
    const juce::String rateMode = juce::String ("RATE MODE\n\n"
                                                "Choose how RATE is set:\n\n")
                                  + (SymbolGlyphs::bullet + " FREE: The rate is set in hertz.\n\n")
                                  + (SymbolGlyphs::bullet + " SYNC: The rate follows the tempo of your DAW in note\n")
                                  + (SymbolGlyphs::threeSpaces + "values.\n\n")
                                  + (SymbolGlyphs::bullet + " PITCH: The rate follows the pitch of the played note.");

    const juce::String layerSpan ("LAYER SPAN\n\n"
                                  "Set how far apart in pitch the grain layers are spread.");

    // Works together with LAYER SPAN: the span sets the distance, this switch sets whether the
    // distance is used on one side of the played pitch or on both.
    const juce::String bipolarSpan ("BIPOLAR SPAN\n\n"
                                    "Spread the layers above and below the played pitch instead of only above it.");

    const juce::String spray ("SPRAY\n\n"
                              "Add a random offset to the start position of every grain.\n\n"
                              "Higher values scatter the grains further and blur the source.");

    const juce::String grainSize ("GRAIN SIZE\n\n"
                                  "Set the length of every grain.\n\n"
                                  "Short grains sound buzzy and tonal; long grains keep more of the source.");

    // Each of these items fits on one line, so a single newline separates them and no threeSpaces
    // part is needed. An item that grows past one line needs a break and an indented remainder, as
    // in rateMode.
    const juce::String grainShape = juce::String ("GRAIN SHAPE\n\n"
                                                  "Choose the volume envelope of every grain:\n\n")
                                    + (SymbolGlyphs::bullet + " SMOOTH: A soft rise and fall without clicks.\n")
                                    + (SymbolGlyphs::bullet + " PERCUSSIVE: A fast attack and a long decay.\n")
                                    + (SymbolGlyphs::bullet + " REVERSE: A slow rise and a sudden end.\n")
                                    + (SymbolGlyphs::bullet + " FLAT: A plain window with short fades.");

    const juce::String grainShapeSkew ("GRAIN SHAPE SKEW\n\n"
                                       "Move the peak of the grain envelope towards its start or its end.");

    const juce::String grainLayers ("GRAIN LAYERS\n\n"
                                    "Set how many layers of grains play at the same time.\n\n"
                                    "More layers give a denser sound at a higher CPU load.");

    // Names LAYER SPAN, the title of layerSpan, because a pattern gives the intervals and the span
    // gives the reach they are spread over.
    const juce::String layerPattern (
        "LAYER PATTERN\n\n"
        "Choose how the grain layers are arranged in pitch.\n\n"
        "Each pattern spreads the layers over a different set of intervals across the LAYER SPAN.\n");

    const juce::String punch ("PUNCH\n\n"
                              "Add emphasis to the start of every grain for a sharper, more percussive texture.");

    // RANDOM is decided grain by grain and not once per note, so neighbouring grains of one held
    // note can run in opposite directions.
    const juce::String grainDirection = juce::String ("GRAIN DIRECTION\n\n"
                                                      "Choose the direction in which grains play:\n\n")
                                        + (SymbolGlyphs::bullet + " FORWARD: Every grain plays forwards.\n")
                                        + (SymbolGlyphs::bullet + " BACKWARD: Every grain plays backwards.\n")
                                        + (SymbolGlyphs::bullet + " RANDOM: Each grain picks a direction at random.");

    // The list of formats is fixed text, with no link to the formats the importer accepts. Adding
    // or dropping a format means changing this sentence as well.
    const juce::String sampleImport = juce::String ("SAMPLE IMPORT\n\n"
                                                    "Load your own audio file as the sound source.\n\n"
                                                    "Supported formats are WAV, AIFF, FLAC and MP3.\n\n")
                                      + (SymbolGlyphs::sun
                                         + " You can also drag an audio file from your desktop and\n"
                                           "    drop it onto the sound source.");

    // The mode names matter beyond this entry: modulationType2, flexSpeed, speedMode and
    // sourceMaterial all speak of FLEX mode. Renaming FLEX here without changing those four would
    // leave users looking for a mode that isn't listed.
    const juce::String warpMode = juce::String ("WARP MODE\n\n"
                                                "Choose how the sample is stretched to follow the pitch and tempo:\n\n")
                                  + (SymbolGlyphs::bullet + " REPITCH: Speed and pitch change together, like a tape\n")
                                  + (SymbolGlyphs::threeSpaces + "machine.\n\n")
                                  + (SymbolGlyphs::bullet + " FLEX: Speed and pitch change independently; best for\n")
                                  + (SymbolGlyphs::threeSpaces + "loops and phrases that must stay in time.\n\n")
                                  + (SymbolGlyphs::bullet + " SLICE: The sample is cut at its transients and each\n")
                                  + (SymbolGlyphs::threeSpaces + "slice is triggered in time.");

    const juce::String fadeIn ("FADE IN\n\n"
                               "Set the length of the fade at the start of the sample.");

    const juce::String fadeOut ("FADE OUT\n\n"
                                "Set the length of the fade at the end of the sample.");

    // Applies at the loop point, whereas FADE IN and FADE OUT act at the outer ends of the sample.
    // The jump back to LOOP START is where a click would otherwise be heard.
    const juce::String crossfade (
        "CROSSFADE\n\n"
        "Set the length of the crossfade at the loop point, so the loop plays without clicks.");

    const juce::String start ("START\n\n"
                              "Set the position in the sample where playback starts.");

    const juce::String end ("END\n\n"
                            "Set the position in the sample where playback ends.");

    // Differs from START, which is where a note begins: a note enters at START, and later passes
    // of the loop begin at LOOP START. The two can be tied together with START LINK.
    const juce::String loopStart ("LOOP START\n\n"
                                  "Set the position the sample returns to when it loops.");

    // Names both LOOP START and START, so it depends on the titles of loopStart and start.
    const juce::String startLink ("START LINK\n\n"
                                  "Link LOOP START to START, so moving one moves the other.");

    // Speed without a change of pitch belongs to FLEX; warpMode describes REPITCH as moving both
    // together, so this text would be untrue there.
    const juce::String flexSpeed ("FLEX SPEED\n\n"
                                  "Set the playback speed of the sample in FLEX mode without changing its pitch.");

    // In SYNC the speed comes from two tempos. A loop with a SOURCE BPM of 100 in a project at 125
    // has to run at 125 / 100 = 1.25 times its original speed to stay in time. In FREE the user
    // enters such a ratio directly. SOURCE BPM here must match the title of sourceBpm.
    const juce::String speedMode = juce::String ("SPEED MODE\n\n"
                                                 "Choose how the playback speed is set in FLEX mode:\n\n")
                                   + (SymbolGlyphs::bullet + " FREE: The speed is set as a ratio of the original\n")
                                   + (SymbolGlyphs::threeSpaces + "speed.\n\n")
                                   + (SymbolGlyphs::bullet + " SYNC: The speed follows the tempo of your DAW, using\n")
                                   + (SymbolGlyphs::threeSpaces + "SOURCE BPM as the original tempo.");

    // Applies to FLEX stretching alone, as the opening sentence says. The TONAL item wraps onto a
    // threeSpaces line although the items are separated by single newlines, so the indent is the
    // sole sign that "sounds." belongs to the item above it.
    const juce::String sourceMaterial =
        juce::String (
            "SOURCE MATERIAL\n\n"
            "Tell the sample player what kind of material the sample holds, so FLEX mode can stretch it well:\n\n")
        + (SymbolGlyphs::bullet + " DRUMS: Keeps transients sharp.\n")
        + (SymbolGlyphs::bullet + " TONAL: Keeps the pitch and the character of sustained\n")
        + (SymbolGlyphs::threeSpaces + "sounds.\n")
        + (SymbolGlyphs::bullet + " MIXED: A balance of both for full mixes and textures.");

    // This is the original tempo that the SYNC choice in speedMode divides into the DAW's tempo.
    // Entering half the true value would make the sample play twice as fast as it should.
    const juce::String sourceBpm ("SOURCE BPM\n\n"
                                  "Set the original tempo of the sample, so it can be played in time with your DAW.");

    const juce::String randomStart ("RANDOM START\n\n"
                                    "Start every note from a random position in the sample.");

    const juce::String solo ("SOLO\n\n"
                             "Listen to this sound source alone, muting the others.");

    // Has a twin in directOut2 that differs in one phrase: "sound source" here, "oscillator"
    // there. A change to what bypassing the effects means belongs in both.
    const juce::String directOut ("DIRECT OUT\n\n"
                                  "Send this sound source straight to the output, bypassing the effects.");

    const juce::String engineOutputLevel ("ENGINE OUTPUT LEVEL\n\n"
                                          "Set the output level of the whole sound engine.");

    const juce::String octave ("OCTAVE\n\n"
                               "Transpose the sound source in octaves.");

    // Finer companion of OCTAVE: twelve semitones make one octave, so +1 octave and +12 semitones
    // give the same transposition.
    const juce::String semitone ("SEMITONE\n\n"
                                 "Transpose the sound source in semitones.");

    // The body mentions its own title, FIXED NOTE, because the same control both switches off key
    // tracking and sets the pitch. Renaming it means changing the string in two places.
    const juce::String fixedNote ("FIXED NOTE\n\n"
                                  "Play every note at the same pitch, set by FIXED NOTE, whatever key is pressed.");

    // The value multiplies frequency and doesn't count semitones. For a played 220 Hz, a ratio of
    // 2 gives 440 Hz, one octave up, and 0.5 gives 110 Hz, one octave down.
    const juce::String tuningRatio ("TUNING RATIO\n\n"
                                    "Set the pitch of the sound source as a ratio of the played note's frequency.");

    // Counted in scale degrees, so the size in semitones depends on the note. In C major a shift
    // of two degrees takes C to E, four semitones, but D to F, three semitones.
    const juce::String scaleTuningOffset ("SCALE TUNING OFFSET\n\n"
                                          "Shift the tuning of the sound source within the scale, in scale degrees.");

    // Each item points at controls with their own entries: SEMITONES at octave, semitone and
    // fineTune, RATIO at tuningRatio, FIXED at fixedNote. A new mode needs an item here and a text
    // for the control that goes with it.
    const juce::String tuningMode =
        juce::String ("TUNING MODE\n\n"
                      "Choose how the pitch of the sound source is set:\n\n")
        + (SymbolGlyphs::bullet + " SEMITONES: Transpose in octaves, semitones and cents.\n")
        + (SymbolGlyphs::bullet + " RATIO: Set the pitch as a frequency ratio of the\n")
        + (SymbolGlyphs::threeSpaces + "played note.\n")
        + (SymbolGlyphs::bullet + " FIXED: Play one fixed note for every key.");

    const juce::String pitch ("PITCH\n\n"
                              "Set the pitch of the sound source relative to the played note.");

    // A cent is a hundredth of a semitone, so 50 cents lies halfway between two neighbouring keys.
    const juce::String fineTune ("FINE TUNE\n\n"
                                 "Fine-tune the sound source in cents.");

    const juce::String pan ("PAN\n\n"
                            "Set the position of the sound source in the stereo field.");

    // First of three LEVEL texts. This one is the gain of a sound source; level2 and level3
    // describe the output of a modulator.
    const juce::String level ("LEVEL\n\n"
                              "Adjust the gain of the sound source.");

    const juce::String oscillatorPhase ("OSCILLATOR PHASE\n\n"
                                        "Set the phase at which the oscillator starts every note.");

    // Opposite of OSCILLATOR PHASE: that control makes every note begin at the same point of the
    // cycle, while this one gives each note a different beginning.
    const juce::String randomPhase ("RANDOM PHASE\n\n"
                                    "Start every note at a random oscillator phase for a looser, more natural sound.");

    // Pitch changes are measured from this note. With the root at MIDI note 60, key 72 is twelve
    // semitones higher and so sounds an octave above the recording.
    const juce::String rootNote ("ROOT NOTE\n\n"
                                 "Set the note at which the sample plays at its original pitch.");

    const juce::String sampleReverse ("SAMPLE REVERSE\n\n"
                                      "Play the sample backwards.");

    // Sits earlier in the path than LEVEL: this gain acts on the sample before the rest of the
    // sound source, so stages after it see the changed level.
    const juce::String sampleGain ("SAMPLE GAIN\n\n"
                                   "Adjust the gain of the sample before it reaches the rest of the sound source.");

    // First of two FILTER MODE texts. The items here are filter responses of a sound source, while
    // filterMode2 lists which part of the chorus signal is treated.
    const juce::String filterMode = juce::String ("FILTER MODE\n\n"
                                                  "Choose the type of filter of the sound source:\n\n")
                                    + (SymbolGlyphs::bullet + " LOWPASS: Removes the highs.\n")
                                    + (SymbolGlyphs::bullet + " BANDPASS: Keeps a band around the cutoff.\n")
                                    + (SymbolGlyphs::bullet + " HIGHPASS: Removes the lows.\n")
                                    + (SymbolGlyphs::bullet + " NOTCH: Removes a band around the cutoff.");

    const juce::String filterCutoff ("FILTER CUTOFF\n\n"
                                     "Set the cutoff frequency of the filter of the sound source.");

    // Together with UNISON DETUNE and UNISON WIDTH this describes one feature: the count set here
    // decides how many voices the other two have to pull apart in pitch and across the stereo
    // field.
    const juce::String unisonVoices ("UNISON VOICES\n\n"
                                     "Set the number of detuned voices that play every note.\n\n"
                                     "More voices give a thicker sound at a higher CPU load.");

    const juce::String unisonDetune ("UNISON DETUNE\n\n"
                                     "Set how far the unison voices are detuned from each other.");

    const juce::String unisonWidth ("UNISON WIDTH\n\n"
                                    "Spread the unison voices across the stereo field.");

    const juce::String subWaveform ("SUB WAVEFORM\n\n"
                                    "Choose the waveform of the sub oscillator.");

    const juce::String width ("WIDTH\n\n"
                              "Set the stereo width of the sound source.");

    // Harmonics are numbered from the fundamental, so ODD fades 2, 4, 6 and so on and leaves 1, 3
    // and 5, the pattern that gives a hollow sound. SCRAMBLE moves phases and not levels. How much
    // of the chosen change is applied comes from SPECTRA.
    const juce::String spectraMode = juce::String ("SPECTRA MODE\n\n"
                                                   "Choose how SPECTRA changes the harmonics of the waveform:\n\n")
                                     + (SymbolGlyphs::bullet + " LOWPASS: Removes the higher harmonics.\n")
                                     + (SymbolGlyphs::bullet + " HIGHPASS: Removes the lower harmonics.\n")
                                     + (SymbolGlyphs::bullet + " ODD: Fades the even harmonics, for a hollow sound.\n")
                                     + (SymbolGlyphs::bullet + " SCRAMBLE: Shifts the phases of the harmonics.");

    const juce::String spectra ("SPECTRA\n\n"
                                "Set the amount of the SPECTRA effect on the waveform.");

    // Selects the shape of the distortion and DRIVE AMOUNT how hard it is pushed, so the item
    // descriptions speak of character and avoid any statement about level.
    const juce::String driveType = juce::String ("DRIVE TYPE\n\n"
                                                 "Choose the character of the drive stage:\n\n")
                                   + (SymbolGlyphs::bullet + " SOFT: Gentle, round saturation.\n")
                                   + (SymbolGlyphs::bullet + " HARD: Aggressive clipping with more upper harmonics.\n")
                                   + (SymbolGlyphs::bullet + " FOLD: Folds the waveform back for metallic tones.");

    const juce::String driveAmount ("DRIVE AMOUNT\n\n"
                                    "Set how hard the sound source drives the distortion stage.");

    // The pitch sweep is described by two entries: the amount sets its size and KNOCK DECAY how
    // fast it dies away. Both texts use the word KNOCK for the effect as a whole.
    const juce::String knockAmount ("KNOCK AMOUNT\n\n"
                                    "Add a short pitch sweep to the start of every note for a punchy click.");

    const juce::String knockDecay ("KNOCK DECAY\n\n"
                                   "Set how fast the KNOCK pitch sweep decays.");

    const juce::String detune ("DETUNE\n\n"
                               "Detune the oscillator against the played pitch.");

    // Varies the detuning over time, while DETUNE sets a fixed offset from the played pitch.
    const juce::String detuneModulation ("DETUNE MODULATION\n\n"
                                         "Set how much the detune drifts over time for a more analog sound.");

    const juce::String directOut2 ("DIRECT OUT\n\n"
                                   "Send this oscillator straight to the output, bypassing the effects.");

    // Moving by whole octaves keeps the note name: a played 220 Hz taken down two octaves is 55
    // Hz, still an A. The range itself is set by SUB LOCK RANGE, whose text refers back to this
    // title.
    const juce::String subLock (
        "SUB LOCK\n\n"
        "Lock the sub oscillator to a fixed octave range, so it stays in the bass whatever note is played.");

    const juce::String subLockRange ("SUB LOCK RANGE\n\n"
                                     "Set the octave range that SUB LOCK keeps the sub oscillator in.");

    const juce::String partials ("PARTIALS\n\n"
                                 "Set the number of partials that make up the waveform.");

    const juce::String monophonicMode ("MONOPHONIC MODE\n\n"
                                       "Play one note at a time; a new note takes over from the previous one.");

    // Wavetable version of the POSITION text. waveformFade also speaks of POSITION and means this
    // control, not the grain position.
    const juce::String position2 ("POSITION\n\n"
                                  "Set the position in the wavetable that the oscillator plays.\n\n"
                                  "Modulate POSITION to sweep through the waveforms.");

    // Resets, bends, mirrors or steps the waveform itself, in contrast to WARP EFFECT TYPE, which
    // is about how it is played back. Items that wrap end with a blank line, and the MIRROR item
    // follows the same spacing although it fits on one line.
    const juce::String waveEffectType =
        juce::String ("WAVE EFFECT TYPE\n\n"
                      "Choose the effect applied to the waveform:\n\n")
        + (SymbolGlyphs::bullet + " SYNC: Resets the waveform early, as a hard-synced\n")
        + (SymbolGlyphs::threeSpaces + "oscillator does.\n\n")
        + (SymbolGlyphs::bullet + " BEND: Pushes the waveform towards its start or its\n")
        + (SymbolGlyphs::threeSpaces + "end.\n\n")
        + (SymbolGlyphs::bullet + " MIRROR: Reflects the waveform around its centre.\n\n")
        + (SymbolGlyphs::bullet + " QUANTIZE: Reduces the waveform to fewer steps.");

    // WAVE EFFECT in the body is the effect chosen with WAVE EFFECT TYPE. The pair shares that
    // short name, so it should be renamed in both titles and in this sentence together.
    const juce::String waveEffectAmount ("WAVE EFFECT AMOUNT\n\n"
                                         "Set the amount of the WAVE EFFECT.");

    // Built like waveEffectType, but with single newlines, since none of its three items wraps.
    // WARP EFFECT here has nothing to do with WARP MODE, which is about stretching samples.
    const juce::String warpEffectType =
        juce::String ("WARP EFFECT TYPE\n\n"
                      "Choose how the playback of the waveform is warped:\n\n")
        + (SymbolGlyphs::bullet + " SQUEEZE: Plays the waveform faster in its first half.\n")
        + (SymbolGlyphs::bullet + " PULSE: Adds silence between waveform cycles.\n")
        + (SymbolGlyphs::bullet + " PHASE: Distorts the phase of the waveform.");

    const juce::String warpEffectAmount ("WARP EFFECT AMOUNT\n\n"
                                         "Set the amount of the WARP EFFECT.");

    const juce::String wavetableBlend (
        "WAVETABLE BLEND\n\n"
        "Blend smoothly between neighbouring waveforms of the wavetable instead of stepping between them.");

    const juce::String waveformFade ("WAVEFORM FADE\n\n"
                                     "Fade between the waveforms of the wavetable as POSITION moves.");

    // The frequency entered decides the length of one cut. At a sample rate of 48000 and a
    // fundamental of 100 Hz, one cycle is 48000 / 100 = 480 samples.
    const juce::String fundamental ("FUNDAMENTAL\n\n"
                                    "Set the fundamental frequency used to cut the sample into waveforms.");

    // Compares three ways of cutting that differ in how the length is found: INSTRUMENT looks for
    // the pitch, SYNTH uses the period of the recording's pitch, and FIXED pays no attention to
    // pitch. INSTRUMENT and SYNTH also have entries of their own in sliceInstrument and
    // sliceSynth.
    const juce::String slicingOptions =
        juce::String ("SLICING OPTIONS\n\n"
                      "Choose how an imported sample is cut into a wavetable:\n\n")
        + (SymbolGlyphs::bullet + " INSTRUMENT: Finds the pitch of a played note and cuts\n")
        + (SymbolGlyphs::threeSpaces + "one cycle per step.\n\n")
        + (SymbolGlyphs::bullet + " SYNTH: Cuts a synthesizer recording at the period of\n")
        + (SymbolGlyphs::threeSpaces + "its pitch.\n\n")
        + (SymbolGlyphs::bullet + " FIXED: Cuts the sample into waveforms of equal length.");

    // Describes turning ordinary audio into a wavetable. A file that already is a wavetable is
    // covered by importExistingWavetable, so keep the word "import" qualified in both.
    const juce::String wavetableImport = juce::String ("WAVETABLE IMPORT\n\n"
                                                       "Import an audio file and turn it into a wavetable.\n\n")
                                         + (SymbolGlyphs::sun
                                            + " Drag an audio file onto the oscillator to import it\n"
                                              "    straight away.");

    const juce::String sliceInstrument ("SLICE INSTRUMENT\n\n"
                                        "Turn a recording of an acoustic instrument into a wavetable.");

    const juce::String sliceSynth ("SLICE SYNTH\n\n"
                                   "Turn a recording of a synthesizer into a wavetable.");

    const juce::String importExistingWavetable ("IMPORT EXISTING WAVETABLE\n\n"
                                                "Load a wavetable file that was made with another synthesizer.");

    const juce::String sliceWithPitch ("SLICE WITH PITCH\n\n"
                                       "Cut the sample at the period of the pitch you enter, for a clean wavetable.");

    // The note stands for a period. MIDI note 69 is A at 440 Hz in standard tuning, so at a sample
    // rate of 48000 one cycle is about 109 samples. A wrong note would put the cuts at the wrong
    // points of the cycle.
    const juce::String enterMidiNote ("ENTER MIDI NOTE\n\n"
                                      "Enter the MIDI note of the recording, so the sample is cut at its pitch.");

    const juce::String arpeggiator ("ARPEGGIATOR\n\n"
                                    "Turn held notes into rhythmic patterns that follow the tempo of your DAW.");

    // Concerns which steps sound. The order of the notes on those steps is a separate matter,
    // described by notePattern.
    const juce::String rhythmicPattern ("RHYTHMIC PATTERN\n\n"
                                        "Set the on and off steps of the rhythm that the arpeggiator plays.");

    const juce::String oneShotMode ("ONE-SHOT MODE\n\n"
                                    "Play the pattern once for every key press instead of looping it.");

    const juce::String steps ("STEPS\n\n"
                              "Set the number of steps in the pattern.");

    // First of two SHIFT texts: this one moves an arpeggiator pattern by steps, shift2 moves
    // equaliser filters in frequency.
    const juce::String shift ("SHIFT\n\n"
                              "Shift the pattern by a number of steps.");

    const juce::String alternateSteps ("ALTERNATE STEPS\n\n"
                                       "Set how many steps are played before the pattern alternates its direction.");

    const juce::String stepOffset ("STEP OFFSET\n\n"
                                   "Offset the start of the pattern by a number of steps.");

    const juce::String notePattern ("NOTE PATTERN\n\n"
                                    "Set the order in which the held notes are played.");

    // The value is a share of the step time and not a time in itself. For sixteenth notes at 120
    // BPM a step lasts 125 ms, so 50% gives a note of 62.5 ms, and a value above 100% would run
    // into the next step.
    const juce::String stepLength ("STEP LENGTH\n\n"
                                   "Set the length of every step as a share of the step time.\n\n"
                                   "Short values give staccato notes; long values let notes overlap.");

    // Speed of the arpeggiator, measured in steps; the other RATE text is about how many grains
    // start per second.
    const juce::String rate2 ("RATE\n\n"
                              "Set how fast the arpeggiator steps through the pattern.");

    // RATE SYNC appears as a title four times, and each body names a different control: RATE here,
    // EFFECT RATE in rateSync2, CURVE RATE in rateSync3 and LFO RATE in rateSync4. Using the wrong
    // constant would show a plausible text about another module.
    const juce::String rateSync ("RATE SYNC\n\n"
                                 "Lock RATE to note values of the tempo of your DAW.");

    // Random, so the skipped steps can differ from one pass to the next. To leave out fixed steps
    // the user needs RHYTHMIC PATTERN.
    const juce::String skip ("SKIP\n\n"
                             "Skip steps of the pattern at random. Higher values skip more steps.");

    const juce::String swing ("SWING\n\n"
                              "Delay every second step to give the pattern a swing feel.");

    const juce::String rhythmStart ("RHYTHM START\n\n"
                                    "Set the step on which the rhythm starts when a key is pressed.");

    // Changes the spacing of the steps within the pattern, where SWING delays alternate steps and
    // leaves the others in place.
    const juce::String exponentialCurve (
        "EXPONENTIAL CURVE\n\n"
        "Bend the timing of the steps so the pattern speeds up or slows down towards its end.");

    // Leaves the details to the entries that follow: the scale comes from scaleRoot and scale, the
    // voicing from chordVoicing, and the type of chord from chordType.
    const juce::String chordGenerator ("CHORD GENERATOR\n\n"
                                       "Play a whole chord from a single key.\n\n"
                                       "The chord follows the scale and the voicing you choose.");

    const juce::String chordSetPreset ("CHORD SET PRESET\n\n"
                                       "Load a set of chords saved before, or save the current set.");

    // A degree counts notes of the scale from its root. In C major the fifth degree is G, so the
    // chord is built on G whichever octave it lands in.
    const juce::String scaleDegree ("SCALE DEGREE\n\n"
                                    "Set the degree of the scale on which the chord is built.");

    const juce::String chordType ("CHORD TYPE\n\n"
                                  "Choose the type of chord, such as major, minor, suspended or seventh.");

    const juce::String chordVoicing ("CHORD VOICING\n\n"
                                     "Choose how the notes of the chord are spread across octaves.");

    const juce::String strum ("STRUM\n\n"
                              "Play the notes of the chord one after another, like a strummed guitar.\n\n"
                              "Higher values strum more slowly.");

    const juce::String randomizeChord ("RANDOMIZE CHORD\n\n"
                                       "Pick a random chord type and voicing for the current key.");

    // First of fifteen entries that hold a title alone, up to ADD NINTH BELOW. They contain no
    // blank line and no body, so code that splits a text at the first "\n\n" finds nothing after
    // the title. The three DROP entries cover root, third and fifth, the notes of a plain triad.
    const juce::String dropRoot ("DROP ROOT");

    const juce::String dropThird ("DROP THIRD");

    const juce::String dropFifth ("DROP FIFTH");

    // The two ADD entries without ABOVE or BELOW extend the triad with its seventh and ninth. The
    // ABOVE and BELOW groups after them cover five notes each: root, third, fifth, seventh and
    // ninth.
    const juce::String addSeventh ("ADD SEVENTH");

    const juce::String addNinth ("ADD NINTH");

    // Start of the ABOVE group. Its order, root to ninth, is repeated in the BELOW group, so a new
    // chord note belongs at the same place in both.
    const juce::String addRootAbove ("ADD ROOT ABOVE");

    const juce::String addThirdAbove ("ADD THIRD ABOVE");

    const juce::String addFifthAbove ("ADD FIFTH ABOVE");

    const juce::String addSeventhAbove ("ADD SEVENTH ABOVE");

    const juce::String addNinthAbove ("ADD NINTH ABOVE");

    // Start of the BELOW group, the mirror of the five entries before it.
    const juce::String addRootBelow ("ADD ROOT BELOW");

    const juce::String addThirdBelow ("ADD THIRD BELOW");

    const juce::String addFifthBelow ("ADD FIFTH BELOW");

    const juce::String addSeventhBelow ("ADD SEVENTH BELOW");

    const juce::String addNinthBelow ("ADD NINTH BELOW");

    // Root and scale form one setting in two parts: C with a major scale and A with a natural
    // minor scale hold the same seven notes, but their degrees are counted from different roots.
    const juce::String scaleRoot ("SCALE ROOT\n\n"
                                  "Set the root note of the scale.");

    // Musical scale. The equaliser's scale2 has the same title but means a multiplier for gains.
    const juce::String scale ("SCALE\n\n"
                              "Choose the scale that notes and chords are fitted to.");

    // Changes incoming notes to fit, so no key falls silent: in C major, a played C sharp becomes
    // one of its neighbours in the scale.
    const juce::String scaleLock ("SCALE LOCK\n\n"
                                  "Fit every incoming note to the nearest note of the scale.");

    const juce::String globalPitch ("GLOBAL PITCH\n\n"
                                    "Transpose everything the instrument plays.");

    const juce::String glide ("GLIDE\n\n"
                              "Slide the pitch from one note to the next. Higher values slide more slowly.");

    // Limit on notes at one time. voices2 shares the title but counts the delayed copies inside
    // the chorus, which has no bearing on how many notes can be played.
    const juce::String voices ("VOICES\n\n"
                               "Set the largest number of notes that can play at the same time.");

    // The choice affects overlapping notes. With ON, a second key pressed while the first is held
    // takes the pitch over without a new attack; with OFF it starts its envelopes afresh. A note
    // played after a gap is outside both descriptions.
    const juce::String legatoMode =
        juce::String ("LEGATO MODE\n\n"
                      "Choose how overlapping notes are played:\n\n")
        + (SymbolGlyphs::bullet + " OFF: Every note starts its envelopes again.\n\n")
        + (SymbolGlyphs::bullet + " ON: A note played while another is held slides to the\n")
        + (SymbolGlyphs::threeSpaces + "new pitch without starting the envelopes again.");

    const juce::String cloudMode (
        "CLOUD MODE\n\n"
        "Show the content that is stored in your account instead of the content on this computer.");

    // Title alone, like the chord note entries, with no description of what the status means.
    const juce::String cloudStatus ("CLOUD STATUS");

    // USER CONTENT occurs in the title and again in the tip, where it stands on the indented
    // second line. Both need changing if the category gets a new name.
    const juce::String userContent = juce::String ("USER CONTENT\n\n"
                                                   "Show the presets and samples you made or imported yourself.\n\n")
                                     + (SymbolGlyphs::sun
                                        + " Drop audio files onto the browser to add them to your\n"
                                          "    USER CONTENT.");

    const juce::String favorites ("FAVORITES\n\n"
                                  "Show only the items you marked as favorites.");

    const juce::String downloads ("DOWNLOADS\n\n"
                                  "Show the content packs you can download and the progress of running downloads.");

    const juce::String delayTime ("DELAY TIME\n\n"
                                  "Set the time between the original sound and its first echo.");

    // Picks the span that DELAY TIME covers, so one control can offer fine steps for slapback and
    // still reach long repeats.
    const juce::String delayTimeRange ("DELAY TIME RANGE\n\n"
                                       "Choose the range of DELAY TIME, from short slapback echoes to long repeats.");

    // Each echo is a share of the one before it. At 50% the levels run 0.5, 0.25, 0.125, which
    // dies away quickly; the closer the share comes to 100%, the longer the trail.
    const juce::String delayFeedbackAmount ("DELAY FEEDBACK AMOUNT\n\n"
                                            "Set how much of every echo is fed back into the delay.\n\n"
                                            "High values give long trails of repeats.");

    const juce::String analogMode ("ANALOG MODE\n\n"
                                   "Add the saturation, wobble and darkening repeats of a tape delay.");

    // The delay time itself belongs to the left channel, and this offset is added for the right.
    // With 300 ms and an offset of 20 ms, the echoes come at 300 ms on the left and 320 ms on the
    // right.
    const juce::String delayTimeSpread ("DELAY TIME SPREAD\n\n"
                                        "Offset the delay time of the right channel against the left one.");

    const juce::String delaySpreadSync ("DELAY SPREAD SYNC\n\n"
                                        "Lock DELAY TIME SPREAD to note values of the tempo of your DAW.");

    // Feeds echoes across the channels, where DELAY FEEDBACK AMOUNT describes the return of echoes
    // in general. The bouncing effect comes from each pass changing sides.
    const juce::String delayCrossfeedAmount (
        "DELAY CROSSFEED AMOUNT\n\n"
        "Feed each channel's echoes into the other channel for echoes that bounce between the speakers.");

    // The multi-tap delay is explained over several entries: the count here, the distance in
    // tapSpacing, the level trend in tapRamp and the random timing in tapScatter.
    const juce::String tapCount ("TAP COUNT\n\n"
                                 "Set the number of taps of the multi-tap delay.");

    // One of three STEREO MODE texts; stereoMode2 belongs to the compressor and stereoMode3 to the
    // frequency shifter. The choices differ in each, so the constants can't stand in for one
    // another.
    const juce::String stereoMode = juce::String ("STEREO MODE\n\n"
                                                  "Choose how the echoes are placed in the stereo field:\n\n")
                                    + (SymbolGlyphs::bullet + " STEREO: Each channel is delayed on its own.\n")
                                    + (SymbolGlyphs::bullet + " PING-PONG: The echoes alternate between left and\n")
                                    + (SymbolGlyphs::threeSpaces + "right.\n")
                                    + (SymbolGlyphs::bullet + " MONO: Both channels share one delay.");

    const juce::String tapSpacing ("TAP SPACING\n\n"
                                   "Set the spacing between the taps of the multi-tap delay.");

    const juce::String tapSpacingSnap ("TAP SPACING SNAP\n\n"
                                       "Snap the TAP SPACING to note values of the tempo of your DAW.");

    const juce::String tapRamp ("TAP RAMP\n\n"
                                "Raise or lower the level of successive taps, so the echoes fade in or out.");

    const juce::String tapScatter ("TAP SCATTER\n\n"
                                   "Shift every tap by a random amount of time for a looser rhythm.");

    // Worded for the echoes alone. The filter entries of the chorus, the feedback path and the
    // reverb have their own constants, since each says which signal loses its lows.
    const juce::String highpassCutoff ("HIGHPASS CUTOFF\n\n"
                                       "Set the cutoff of the highpass filter that removes the lows from the echoes.");

    const juce::String lowpassCutoff ("LOWPASS CUTOFF\n\n"
                                      "Set the cutoff of the lowpass filter that removes the highs from the echoes.");

    const juce::String clearDelay ("CLEAR DELAY\n\n"
                                   "Clear the echoes that are still sounding in the delay.");

    // Longer form with a body. effectBypass2 has the same title and nothing else.
    const juce::String effectBypass ("EFFECT BYPASS\n\n"
                                     "Switch this effect on or off.");

    // The four kinds fall in two groups: CHORUS, FLANGER and DIFFUSION are described through
    // delays, SHIFTER through a shift of frequencies. Every item wraps, so each has a threeSpaces
    // line and a blank line follows it, apart from the last.
    const juce::String effectType = juce::String ("EFFECT TYPE\n\n"
                                                  "Choose the kind of modulation effect:\n\n")
                                    + (SymbolGlyphs::bullet + " CHORUS: Several delayed copies with moving delay\n")
                                    + (SymbolGlyphs::threeSpaces + "times.\n\n")
                                    + (SymbolGlyphs::bullet + " FLANGER: A short delay with feedback for a sweeping\n")
                                    + (SymbolGlyphs::threeSpaces + "comb sound.\n\n")
                                    + (SymbolGlyphs::bullet + " DIFFUSION: A smear of short echoes that softens\n")
                                    + (SymbolGlyphs::threeSpaces + "transients.\n\n")
                                    + (SymbolGlyphs::bullet + " SHIFTER: A frequency shift for detuned and metallic\n")
                                    + (SymbolGlyphs::threeSpaces + "sounds.");

    // The difference lies in what happens to the dry signal. With INSERT it goes through the
    // effect; with SEND it carries on untouched and the processed copy is added to it.
    const juce::String effectRouting =
        juce::String ("EFFECT ROUTING\n\n"
                      "Choose where the effect sits in the signal:\n\n")
        + (SymbolGlyphs::bullet + " INSERT: The whole signal passes through the effect.\n")
        + (SymbolGlyphs::bullet + " SEND: A copy of the signal is processed and mixed back\n")
        + (SymbolGlyphs::threeSpaces + "in.");

    const juce::String effectDepth ("EFFECT DEPTH\n\n"
                                    "Set how far the effect's modulation moves the delay times.");

    const juce::String effectRate ("EFFECT RATE\n\n"
                                   "Set the speed of the effect's modulation.");

    const juce::String diffusionSize ("DIFFUSION SIZE\n\n"
                                      "Set the size of the space that the diffusion simulates.");

    const juce::String diffusionModulation ("DIFFUSION MODULATION\n\n"
                                            "Add movement to the diffusion for a richer, less static sound.");

    // Moves every frequency by the same number of hertz, which breaks harmonic ratios: 100, 200
    // and 300 Hz shifted by 30 become 130, 230 and 330, no longer multiples of one fundamental.
    // That is where the metallic sound mentioned in effectType comes from.
    const juce::String frequencyShift ("FREQUENCY SHIFT\n\n"
                                       "Set how far the shifter moves every frequency of the signal.");

    const juce::String effectMix ("EFFECT MIX\n\n"
                                  "Set the balance between the dry signal and the effect.");

    // Locks EFFECT RATE, the title of effectRate, and so belongs to the modulation effect and not
    // to the arpeggiator's rate.
    const juce::String rateSync2 ("RATE SYNC\n\n"
                                  "Lock EFFECT RATE to note values of the tempo of your DAW.");

    const juce::String effectWidth ("EFFECT WIDTH\n\n"
                                    "Set the stereo width of the effect.");

    const juce::String voices2 ("VOICES\n\n"
                                "Set the number of delayed voices of the chorus.");

    // VIBRATO leaves out the dry signal. A moving delay heard alone bends the pitch, while the
    // same voice mixed with the dry signal gives the beating of a chorus.
    const juce::String chorusMode =
        juce::String ("CHORUS MODE\n\n"
                      "Choose the character of the chorus:\n\n")
        + (SymbolGlyphs::bullet + " CLASSIC: Two voices with a gentle sweep.\n")
        + (SymbolGlyphs::bullet + " ENSEMBLE: Many voices for a lush string-machine sound.\n")
        + (SymbolGlyphs::bullet + " VIBRATO: Only the modulated signal, for pitch wobble.");

    const juce::String time ("TIME\n\n"
                             "Set the base delay time of the chorus voices.");

    const juce::String width2 ("WIDTH\n\n"
                               "Set the stereo width of the chorus.");

    const juce::String feedback ("FEEDBACK\n\n"
                                 "Feed the chorus output back into its input for a more resonant sound.");

    const juce::String chorusFilter ("CHORUS FILTER\n\n"
                                     "Filter the chorus voices so the effect only colours part of the spectrum.");

    // Named after the filter applied to the chorused part, so HIGHPASS means that the lows stay
    // dry. Someone editing the items should keep that direction: the mode name tells what is
    // chorused, not what is left alone.
    const juce::String filterMode2 = juce::String ("FILTER MODE\n\n"
                                                   "Choose which part of the chorus signal is filtered:\n\n")
                                     + (SymbolGlyphs::bullet + " HIGHPASS: The lows stay dry and only the highs are\n")
                                     + (SymbolGlyphs::threeSpaces + "chorused.\n")
                                     + (SymbolGlyphs::bullet + " LOWPASS: The highs stay dry and only the lows are\n")
                                     + (SymbolGlyphs::threeSpaces + "chorused.");

    const juce::String highpass ("HIGHPASS\n\n"
                                 "Set the cutoff of the highpass filter.");

    const juce::String lowpass ("LOWPASS\n\n"
                                "Set the cutoff of the lowpass filter.");

    // Bands meet at crossover frequencies, so the number of those is one less than the number of
    // bands: three bands need two.
    const juce::String compressorBands ("COMPRESSOR BANDS\n\n"
                                        "Set the number of bands the compressor splits the signal into.");

    // The compressor's version of STEREO MODE. In MID/SIDE the two signals treated are the sum and
    // the difference of left and right, which is why a loud centre can be held down without
    // touching the sides.
    const juce::String stereoMode2 =
        juce::String ("STEREO MODE\n\n"
                      "Choose how the compressor treats the two channels:\n\n")
        + (SymbolGlyphs::bullet + " STEREO: Left and right are compressed together.\n")
        + (SymbolGlyphs::bullet + " MID/SIDE: The middle and the sides are compressed on\n")
        + (SymbolGlyphs::threeSpaces + "their own.");

    // The 100% in the text is the top of the control. With full linking, a peak on the left alone
    // lowers both channels by the same amount; without it only the left would drop and the image
    // would lean to the right.
    const juce::String channelLink ("CHANNEL LINK\n\n"
                                    "Set how strongly the channels share one gain reduction.\n\n"
                                    "At 100% both channels are compressed alike and the stereo image stays put.");

    // Compressor sense of ATTACK TIME: the reaction to a rising level. attackTime2 is the rise of
    // an envelope and attackTime3 the rise of the envelope follower.
    const juce::String attackTime ("ATTACK TIME\n\n"
                                   "Set how fast the compressor reacts when the level rises above a threshold.");

    const juce::String releaseTime ("RELEASE TIME\n\n"
                                    "Set how fast the compressor lets go when the level falls again.");

    const juce::String adaptiveTime (
        "ADAPTIVE TIME\n\n"
        "Let the release follow the material: short peaks recover fast, sustained passages slowly.");

    // Upper of two thresholds. Downward compression works above this one and upward compression
    // below UPWARD THRESHOLD, so a level between them is left as it is.
    const juce::String downwardThreshold ("DOWNWARD THRESHOLD\n\n"
                                          "Set the level above which the compressor turns loud parts down.");

    // In the usual reading of a compressor ratio, 4:1 turns an excess of 8 dB above the threshold
    // into 2 dB, a reduction of 6 dB.
    const juce::String downwardRatio ("DOWNWARD RATIO\n\n"
                                      "Set how strongly loud parts are turned down above the DOWNWARD THRESHOLD.");

    const juce::String upwardThreshold ("UPWARD THRESHOLD\n\n"
                                        "Set the level below which the compressor brings quiet parts up.");

    // Works in the other direction from DOWNWARD RATIO: at 2:1 a level 10 dB below the threshold
    // would be raised to 5 dB below it.
    const juce::String upwardRatio ("UPWARD RATIO\n\n"
                                    "Set how strongly quiet parts are brought up below the UPWARD THRESHOLD.");

    const juce::String tilt ("TILT\n\n"
                             "Tilt the balance of the bands towards the lows or the highs.");

    const juce::String makeupGain ("MAKEUP GAIN\n\n"
                                   "Add gain after the compressor to make up for the level it took away.");

    // Concerns both thresholds, hence the plural. A soft knee spreads the change of slope over a
    // range of levels around each of them.
    const juce::String softKnee ("SOFT KNEE\n\n"
                                 "Make the compressor start gently around the thresholds instead of at once.");

    // Marks the border of two bands of the compressor. crossoverFrequency2 has this title too but
    // describes a split ahead of a filter.
    const juce::String crossoverFrequency ("CROSSOVER FREQUENCY\n\n"
                                           "Set the frequency at which two neighbouring bands meet.");

    const juce::String bandBypass ("BAND BYPASS\n\n"
                                   "Pass this band without compression.");

    const juce::String bandSolo ("BAND SOLO\n\n"
                                 "Listen to this band alone.");

    const juce::String bandOutputGain ("BAND OUTPUT GAIN\n\n"
                                       "Adjust the level of this band after compression.");

    // The BAND entries repeat the global threshold and ratio texts for one band. Their bodies say
    // "this band", so they make sense only on a control that belongs to a single band.
    const juce::String bandDownwardThreshold ("BAND DOWNWARD THRESHOLD\n\n"
                                              "Set the level above which this band is turned down.");

    const juce::String bandUpwardThreshold ("BAND UPWARD THRESHOLD\n\n"
                                            "Set the level below which this band is brought up.");

    const juce::String bandDownwardRatio ("BAND DOWNWARD RATIO\n\n"
                                          "Set how strongly this band is turned down above its threshold.");

    const juce::String bandUpwardRatio ("BAND UPWARD RATIO\n\n"
                                        "Set how strongly this band is brought up below its threshold.");

    // Covers two gestures on one display: dragging the pair together, or one line alone. It is the
    // only compressor text here about handling and not about the sound.
    const juce::String bandThresholds (
        "BAND THRESHOLDS\n\n"
        "Drag the thresholds of a band up or down together, or drag a single line to move one of them.");

    // filterType3 shares the first three items word for word and differs in the last, PEAK in
    // place of COMB. filterType2 is about equaliser shapes. A wording fix to LOWPASS, HIGHPASS or
    // BANDPASS belongs in this entry and in filterType3.
    const juce::String filterType = juce::String ("FILTER TYPE\n\n"
                                                  "Choose the response of the filter:\n\n")
                                    + (SymbolGlyphs::bullet + " LOWPASS: Passes the frequencies below the cutoff.\n")
                                    + (SymbolGlyphs::bullet + " HIGHPASS: Passes the frequencies above the cutoff.\n")
                                    + (SymbolGlyphs::bullet + " BANDPASS: Passes a band around the cutoff.\n")
                                    + (SymbolGlyphs::bullet + " COMB: Adds a series of resonant peaks.");

    const juce::String cutoff ("CUTOFF\n\n"
                               "Set the cutoff frequency of the filter.");

    const juce::String morph ("MORPH\n\n"
                              "Morph the filter smoothly between its responses.");

    const juce::String resonance ("RESONANCE\n\n"
                                  "Boost the frequencies around the cutoff.\n\n"
                                  "High values make the filter ring and whistle.");

    // Moves the cutoff between the channels. The equaliser's spread2 has the same title but moves
    // the filters away from each other.
    const juce::String spread ("SPREAD\n\n"
                               "Offset the cutoff of the right channel against the left one for a wider sound.");

    // Word for word the same as filterMix2. Keep the two alike, or make the difference clear if
    // one filter's mix comes to mean something else.
    const juce::String filterMix ("FILTER MIX\n\n"
                                  "Set the balance between the unfiltered and the filtered signal.");

    // Counts from the played note, so a setting of 12 puts the cutoff one octave above it on every
    // key. CUTOFF, by contrast, is given as a frequency.
    const juce::String cutoffTune ("CUTOFF TUNE\n\n"
                                   "Tune the cutoff in semitones relative to the played note.");

    // filterAmpMod opens with the same sentence but stops before the remark on the sound.
    const juce::String ampMod (
        "AMP MOD\n\n"
        "Modulate the level of the filtered signal with the signal itself for a growling, vocal sound.");

    const juce::String crossoverFrequency2 ("CROSSOVER FREQUENCY\n\n"
                                            "Set the frequency at which the signal is split before the filter.");

    // Names the lower border of the effect: what lies below is kept out of it. lowCrossover2
    // describes the same title as the border between two bands of a three-band split.
    const juce::String lowCrossover ("LOW CROSSOVER\n\n"
                                     "Set the frequency below which the signal is kept out of the effect.");

    // Takes its frequency from LOW CROSSOVER and has no setting of its own. Summing to mono
    // removes the difference between the channels below that point.
    const juce::String monoLows ("MONO LOWS\n\n"
                                 "Sum the frequencies below LOW CROSSOVER to mono for a tight, centred bass.");

    const juce::String cutoffFollow ("CUTOFF FOLLOW\n\n"
                                     "Let the cutoff follow the pitch of the played note.");

    const juce::String morphFollow ("MORPH FOLLOW\n\n"
                                    "Let the morph follow the pitch of the played note.");

    // Replaces nothing in CUTOFF FOLLOW, which is tied to pitch alone; this list adds velocity as
    // something the cutoff can follow.
    const juce::String keyTrackMode = juce::String ("KEY TRACK MODE\n\n"
                                                    "Choose what the filter's key tracking follows:\n\n")
                                      + (SymbolGlyphs::bullet + " OFF: The cutoff stays where it is set.\n")
                                      + (SymbolGlyphs::bullet + " PITCH: The cutoff follows the played pitch.\n")
                                      + (SymbolGlyphs::bullet + " VELOCITY: The cutoff follows how hard the key is\n")
                                      + (SymbolGlyphs::threeSpaces + "struck.");

    // Opposite of PARALLEL ROUTING. In series the second filter sees what the first has left over;
    // in parallel both see the same input and their outputs are added.
    const juce::String seriesRouting ("SERIES ROUTING\n\n"
                                      "Run the two filters one after the other.");

    const juce::String parallelRouting ("PARALLEL ROUTING\n\n"
                                        "Run the two filters side by side and mix their outputs.");

    // Gives three gestures: drag for frequency and gain, scroll for Q, double-click to reset. They
    // are plain words here, so a change to the mouse handling needs a change to this tip.
    const juce::String filterPoint = juce::String ("FILTER POINT\n\n"
                                                   "Drag the point to set the filter's frequency and gain.\n\n")
                                     + (SymbolGlyphs::sun
                                        + " Scroll over a point to change its Q, and double-click\n"
                                          "    it to reset it.");

    const juce::String morphPoint ("MORPH POINT\n\n"
                                   "Drag the point to morph the filter and move its cutoff.");

    const juce::String filterSelector ("FILTER SELECTOR\n\n"
                                       "Choose which filter of the equaliser the controls below edit.");

    // Shapes of one equaliser band. Shelves change the level beyond the frequency and keep the
    // signal there, while the cuts remove it; that is why the shelf items say "boosts or cuts" and
    // the cut items say "removes".
    const juce::String filterType2 = juce::String ("FILTER TYPE\n\n"
                                                   "Choose the shape of this band of the equaliser:\n\n")
                                     + (SymbolGlyphs::bullet + " BELL: Boosts or cuts a band around the frequency.\n")
                                     + (SymbolGlyphs::bullet + " LOW SHELF: Boosts or cuts everything below the\n")
                                     + (SymbolGlyphs::threeSpaces + "frequency.\n")
                                     + (SymbolGlyphs::bullet + " HIGH SHELF: Boosts or cuts everything above the\n")
                                     + (SymbolGlyphs::threeSpaces + "frequency.\n")
                                     + (SymbolGlyphs::bullet + " LOW CUT: Removes everything below the frequency.\n")
                                     + (SymbolGlyphs::bullet + " HIGH CUT: Removes everything above the frequency.");

    const juce::String filterFreq ("FILTER FREQ\n\n"
                                   "Set the frequency of the selected filter.");

    // For a bell or bandpass, the width is about the centre frequency divided by Q: at 1000 Hz a Q
    // of 2 covers some 500 Hz and a Q of 10 some 100 Hz.
    const juce::String filterQ ("FILTER Q\n\n"
                                "Set the width of the selected filter. Higher values affect a narrower band.");

    const juce::String filterGain ("FILTER GAIN\n\n"
                                   "Set how much the selected filter boosts or cuts.");

    // Is about where the equaliser acts. filterRouting2 uses this title for the order of the
    // stages in the distortion.
    const juce::String filterRouting (
        "FILTER ROUTING\n\n"
        "Choose whether the filters of the equaliser act on both channels, on the middle or on the sides.");

    const juce::String eqUndo ("EQ UNDO\n\n"
                               "Undo the last change to the equaliser.");

    // Speaks of "the last change that was undone", the same sentence as in redo for the curve, so
    // it stays correct in either place without naming its module.
    const juce::String eqRedo ("EQ REDO\n\n"
                               "Redo the last change that was undone.");

    const juce::String deleteFilter ("DELETE FILTER\n\n"
                                     "Remove the selected filter from the equaliser.");

    const juce::String morph2 ("MORPH\n\n"
                               "Morph the curve of the equaliser between its two states.");

    // The first of several controls, with PINCH, SPREAD and SCALE, that change all the filters at
    // once: their frequencies, their widths, the distance between them and their gains.
    const juce::String shift2 ("SHIFT\n\n"
                               "Shift every filter of the equaliser up or down in frequency.");

    const juce::String pinch ("PINCH\n\n"
                              "Narrow or widen every filter of the equaliser at once.");

    const juce::String spread2 ("SPREAD\n\n"
                                "Spread the filters of the equaliser apart or draw them together.");

    const juce::String scale2 ("SCALE\n\n"
                               "Scale the gain of every filter of the equaliser at once.");

    // Tells how many curves there are. STEREO has one for both channels; LEFT/RIGHT and MID/SIDE
    // have two, so an edit then reaches just one part of the signal.
    const juce::String routingMode = juce::String ("ROUTING MODE\n\n"
                                                   "Choose how the signal flows through the equaliser:\n\n")
                                     + (SymbolGlyphs::bullet + " STEREO: Both channels take the same curve.\n")
                                     + (SymbolGlyphs::bullet + " LEFT/RIGHT: Each channel takes its own curve.\n")
                                     + (SymbolGlyphs::bullet + " MID/SIDE: The middle and the sides take their own\n")
                                     + (SymbolGlyphs::threeSpaces + "curves.");

    // "From none to double" states a range of 0 to 2 in words. A gain of +6 dB would be flat at
    // the bottom, +6 dB in the middle and +12 dB at the top if the scale acts on decibels. Change
    // the phrase together with the range.
    const juce::String gainScale ("GAIN SCALE\n\n"
                                  "Set how strongly the gains of all filters are applied, from none to double.");

    // Ties width to gain, so the Q set with FILTER Q is no longer the sole influence on how wide a
    // band is.
    const juce::String adaptiveQ ("ADAPTIVE Q\n\n"
                                  "Narrow the filters as their gain grows, so large boosts stay focused.");

    const juce::String filterSolo ("FILTER SOLO\n\n"
                                   "Listen to the band of the selected filter alone.");

    const juce::String inputDrive ("INPUT DRIVE\n\n"
                                   "Set how hard the signal drives the distortion.");

    const juce::String driveBoost ("DRIVE BOOST\n\n"
                                   "Add extra gain before the distortion for heavier saturation.");

    // Makes it easier to judge the drive by its sound, as a louder signal tends to seem better. It
    // is also among the controls that randomizeParameters lists as left alone.
    const juce::String autoGain ("AUTO GAIN\n\n"
                                 "Keep the output level close to the input level while you change the drive.");

    // Lies before the distortion and so changes how hard it is driven as well as the level; OUTPUT
    // GAIN changes the level alone.
    const juce::String inputTrim ("INPUT TRIM\n\n"
                                  "Adjust the level of the signal before it reaches the distortion.");

    // The sentence spans two literals, and the space after "compression" at the end of the first
    // keeps the words apart. The figure of four bands is fixed in the text and would have to
    // follow a change in the processing.
    const juce::String tarvex ("TARVEX\n\n"
                               "Set the amount of TARVEX processing: the four-band upward and downward compression "
                               "that gives the signal its density.");

    const juce::String outputGain ("OUTPUT GAIN\n\n"
                                   "Adjust the level at the output.");

    const juce::String globalDryWet (
        "GLOBAL DRY WET\n\n"
        "Set the balance between the unprocessed and the processed signal of the whole effect.");

    // Named in the caution at the end of randomizeParameters as a protection against loud results,
    // so its title has to stay the same there.
    const juce::String outputLimiter ("OUTPUT LIMITER\n\n"
                                      "Keep the output below full scale with a transparent limiter.");

    const juce::String tone ("TONE\n\n"
                             "Tilt the tone of the signal towards the lows or the highs.");

    const juce::String bassBoost ("BASS BOOST\n\n"
                                  "Boost the lows before the distortion for a fuller sound.");

    // Second RESONANCE text: a peak in the tone of the distortion with its own frequency control,
    // not the boost at a filter's cutoff.
    const juce::String resonance2 ("RESONANCE\n\n"
                                   "Add a resonant peak to the distortion's tone.");

    const juce::String resonanceFrequency ("RESONANCE FREQUENCY\n\n"
                                           "Set the frequency of the resonant peak.");

    const juce::String resonanceTune ("RESONANCE TUNE\n\n"
                                      "Tune the resonant peak in semitones relative to the played note.");

    const juce::String dampingFilter ("DAMPING FILTER\n\n"
                                      "Soften the highs of the resonance for a warmer sound.");

    const juce::String blend ("BLEND\n\n"
                              "Set the balance between the two distortion stages.");

    // After privateUseGlyph the second line opens with five spaces, while tips that start with the
    // sun mark use four. Keep the count that belongs to the mark when adding a line.
    const juce::String distortionStages = juce::String ("DISTORTION STAGES\n\n"
                                                        "Select the number of distortion stages.\n\n")
                                          + (SymbolGlyphs::privateUseGlyph
                                             + " More stages create a stronger effect but\n"
                                               "     require a higher CPU load.");

    const juce::String twoStage ("TWO-STAGE\n\n"
                                 "Run the signal through two distortion stages in a row.");

    // The wave is split at zero, with a separate curve for each half. Different curves for the two
    // halves make the result lopsided, which brings in even harmonics; SHAPE LINK keeps them
    // moving together.
    const juce::String positiveDistortionShape ("POSITIVE DISTORTION SHAPE\n\n"
                                                "Set the curve that shapes the positive half of the waveform.");

    const juce::String negativeDistortionShape ("NEGATIVE DISTORTION SHAPE\n\n"
                                                "Set the curve that shapes the negative half of the waveform.");

    const juce::String shapeLink ("SHAPE LINK\n\n"
                                  "Link the positive and the negative shapes, so they move together.");

    const juce::String negativeDistortionType (
        "NEGATIVE DISTORTION TYPE\n\n"
        "Choose the kind of distortion applied to the negative half of the waveform.");

    const juce::String positiveDistortionType (
        "POSITIVE DISTORTION TYPE\n\n"
        "Choose the kind of distortion applied to the positive half of the waveform.");

    // Sample values show the difference. With stage outputs of 0.5 and -0.8, an even MIX gives
    // -0.15, MULTIPLY gives -0.4, and MAX keeps -0.8 because it goes by loudness and not by sign.
    const juce::String blendMode = juce::String ("BLEND MODE\n\n"
                                                 "Choose how the two distortion stages are combined:\n\n")
                                   + (SymbolGlyphs::bullet + " MIX: The outputs of both stages are mixed.\n")
                                   + (SymbolGlyphs::bullet + " MULTIPLY: The outputs are multiplied for a harsher\n")
                                   + (SymbolGlyphs::threeSpaces + "sound.\n")
                                   + (SymbolGlyphs::bullet + " MAX: The louder of the two outputs is kept.");

    // This title is repeated in the list inside randomizeParameters, so the two have to be renamed
    // together.
    const juce::String stereoRoutingMode =
        juce::String ("STEREO ROUTING MODE\n\n"
                      "Choose how the distortion treats the two channels:\n\n")
        + (SymbolGlyphs::bullet + " STEREO: Left and right are distorted together.\n")
        + (SymbolGlyphs::bullet + " MID/SIDE: The middle and the sides are distorted on\n")
        + (SymbolGlyphs::threeSpaces + "their own.\n")
        + (SymbolGlyphs::bullet + " MONO: Both channels are summed before the distortion.");

    // The ten bulleted titles are a promise to the user that those controls keep their values, yet
    // they are plain text. Adding a control to the randomizer's exceptions, or taking one away,
    // means editing this list by hand. Short items share a source line; each still ends in its own
    // newline.
    const juce::String randomizeParameters =
        juce::String (
            "RANDOMIZE PARAMETERS\n\n"
            "Set every parameter of the distortion to a random value in one click. Use it to discover sounds you would "
            "not have found by turning the knobs one at a time, then refine the result by hand.\n\n"
            "The amount of change follows the settings of the randomizer: small amounts nudge the current sound, large "
            "amounts jump to a completely new one.\n\n"
            "These controls are left untouched, so the level and the routing of your session stay as they are:\n\n")
        + (SymbolGlyphs::bullet + " INPUT TRIM\n") + (SymbolGlyphs::bullet + " OUTPUT GAIN\n")
        + (SymbolGlyphs::bullet + " GLOBAL DRY WET\n") + (SymbolGlyphs::bullet + " OUTPUT LIMITER\n")
        + (SymbolGlyphs::bullet + " AUTO GAIN\n") + (SymbolGlyphs::bullet + " STEREO ROUTING MODE\n")
        + (SymbolGlyphs::bullet + " MULTI-BAND ACTIVE\n") + (SymbolGlyphs::bullet + " LOW CROSSOVER\n")
        + (SymbolGlyphs::bullet + " HIGH CROSSOVER\n")
        + (SymbolGlyphs::bullet
           + " LOCK MULTI-BAND\n\n"
             "Every click is one step of the undo history, so a result you do not like is one undo away.\n\n")
        + (SymbolGlyphs::privateUseGlyph
           + " Random settings can be much louder than the current\n"
             "     sound. Turn your monitors down, or keep the OUTPUT\n"
             "     LIMITER switched on, before you try them.");

    // Switches off the whole path that the next entries describe. FEEDBACK MIX, by contrast, fades
    // between the signal with and without feedback.
    const juce::String feedbackBypass ("FEEDBACK BYPASS\n\n"
                                       "Switch the feedback path on or off.");

    // Sets the span of FEEDBACK FREQUENCY, the title of feedbackFrequency, which is also used by
    // the snap control below.
    const juce::String feedbackFrequencyRange (
        "FEEDBACK FREQUENCY RANGE\n\n"
        "Choose the range of FEEDBACK FREQUENCY, from low rumbles to high whistles.");

    // The amount of the output returned to the input. Near full return the loop loses little on
    // each pass, and that is why it can go on ringing without new input.
    const juce::String feedbackAmount ("FEEDBACK AMOUNT\n\n"
                                       "Set how much of the output is fed back into the distortion.\n\n"
                                       "High values make the feedback ring on its own.");

    // Uses the scale set up with scaleRoot and scale, so changing either moves the frequencies
    // that can be reached.
    const juce::String frequencyPitchSnap ("FREQUENCY PITCH SNAP\n\n"
                                           "Snap the FEEDBACK FREQUENCY to the notes of the scale.");

    const juce::String feedbackSpread ("FEEDBACK SPREAD\n\n"
                                       "Offset the feedback frequency of the right channel against the left one.");

    const juce::String feedbackFrequency ("FEEDBACK FREQUENCY\n\n"
                                          "Set the frequency at which the feedback resonates.");

    const juce::String feedbackMix ("FEEDBACK MIX\n\n"
                                    "Set the balance between the signal with and without feedback.");

    const juce::String feedbackDistort ("FEEDBACK DISTORT\n\n"
                                        "Distort the signal inside the feedback path.");

    // In COMB, the delay is one period of the chosen frequency: 200 Hz needs 1 / 200 s = 5 ms, and
    // the loop then rings at 200, 400, 600 Hz and so on. FILTER keeps the 200 Hz alone. In FREE,
    // the text ties the feedback to no frequency.
    const juce::String feedbackMode =
        juce::String ("FEEDBACK MODE\n\n"
                      "Choose how the feedback is tuned:\n\n")
        + (SymbolGlyphs::bullet + " COMB: A short delay tuned to the frequency rings at it\n")
        + (SymbolGlyphs::threeSpaces + "and its harmonics.\n\n")
        + (SymbolGlyphs::bullet + " FILTER: A resonant filter rings at the frequency\n")
        + (SymbolGlyphs::threeSpaces + "alone.\n\n")
        + (SymbolGlyphs::bullet + " FREE: The feedback is not tuned and swells on its own.");

    const juce::String feedbackLowpass ("FEEDBACK LOWPASS\n\n"
                                        "Remove the highs from the feedback path.");

    const juce::String feedbackHighpass ("FEEDBACK HIGHPASS\n\n"
                                         "Remove the lows from the feedback path.");

    const juce::String filterSpread ("FILTER SPREAD\n\n"
                                     "Offset the cutoff of the right channel against the left one.");

    // Built from alternating arrows and stage names. The finished sentence ends as DRIVE, FILTER,
    // FEEDBACK for SERIES and FILTER, DRIVE, FEEDBACK for PRE, with longRightArrow between the
    // names. The spaces around each arrow come from the literals on either side, so every stage
    // name carries its own.
    const juce::String filterRouting2 =
        juce::String ("FILTER ROUTING\n\n"
                      "Choose where the filter sits in the signal flow.\n\n"
                      "In SERIES the signal runs DRIVE ")
        + (SymbolGlyphs::longRightArrow + " FILTER ")
        + (SymbolGlyphs::longRightArrow + " FEEDBACK; in PRE the filter comes first, FILTER ")
        + (SymbolGlyphs::longRightArrow + " DRIVE ") + (SymbolGlyphs::longRightArrow + " FEEDBACK.");

    const juce::String filterType3 = juce::String ("FILTER TYPE\n\n"
                                                   "Choose the type of filter in the distortion:\n\n")
                                     + (SymbolGlyphs::bullet + " LOWPASS: Passes the frequencies below the cutoff.\n")
                                     + (SymbolGlyphs::bullet + " HIGHPASS: Passes the frequencies above the cutoff.\n")
                                     + (SymbolGlyphs::bullet + " BANDPASS: Passes a band around the cutoff.\n")
                                     + (SymbolGlyphs::bullet + " PEAK: Boosts a band around the cutoff.");

    const juce::String filterCutoffRange ("FILTER CUTOFF RANGE\n\n"
                                          "Choose the range of FILTER CUTOFF.");

    const juce::String cutoffPitchSnap ("CUTOFF PITCH SNAP\n\n"
                                        "Snap the cutoff to the notes of the scale.");

    const juce::String filterBypass ("FILTER BYPASS\n\n"
                                     "Switch the filter on or off.");

    // Same text as filterMix, kept as a separate constant for the distortion's filter.
    const juce::String filterMix2 ("FILTER MIX\n\n"
                                   "Set the balance between the unfiltered and the filtered signal.");

    // Shorter than filterCutoff, which adds "of the sound source". The title is cited by
    // filterCutoffRange.
    const juce::String filterCutoff2 ("FILTER CUTOFF\n\n"
                                      "Set the cutoff frequency of the filter.");

    const juce::String filterMorph ("FILTER MORPH\n\n"
                                    "Morph the filter smoothly between its responses.");

    const juce::String filterResonance ("FILTER RESONANCE\n\n"
                                        "Boost the frequencies around the cutoff.");

    const juce::String filterAmpMod ("FILTER AMP MOD\n\n"
                                     "Modulate the level of the filtered signal with the signal itself.");

    // Lower of the two borders in the three-band split. With 200 Hz here and 3000 Hz for HIGH
    // CROSSOVER, the low band lies below 200, the effect band from 200 to 3000 and the high band
    // above.
    const juce::String lowCrossover2 ("LOW CROSSOVER\n\n"
                                      "Set the frequency that separates the low band from the effect band.");

    const juce::String highCrossover ("HIGH CROSSOVER\n\n"
                                      "Set the frequency that separates the effect band from the high band.");

    const juce::String lowBandGain ("LOW-BAND GAIN\n\n"
                                    "Adjust the level of the low band.");

    const juce::String effectBandGain ("EFFECT-BAND GAIN\n\n"
                                       "Adjust the level of the effect band.");

    const juce::String highBandGain ("HIGH-BAND GAIN\n\n"
                                     "Adjust the level of the high band.");

    // Switch for the split as a whole. The three entries after it choose, stage by stage, whether
    // distortion, feedback and filter are confined to the effect band.
    const juce::String multiBandActive ("MULTI-BAND ACTIVE\n\n"
                                        "Split the signal into three bands and process only the middle one.");

    const juce::String multiBandDistortion ("MULTI-BAND DISTORTION\n\n"
                                            "Apply the distortion to the effect band only.");

    const juce::String multiBandFeedback ("MULTI-BAND FEEDBACK\n\n"
                                          "Apply the feedback to the effect band only.");

    const juce::String multiBandFilter ("MULTI-BAND FILTER\n\n"
                                        "Apply the filter to the effect band only.");

    // A second filter after the distortion, needed because distortion creates new high frequencies
    // that a filter ahead of it can't remove.
    const juce::String refilter ("REFILTER\n\n"
                                 "Filter the signal again after the distortion to remove harsh highs.");

    // MATCH refers to the filter set with the distortion's own filter controls, so its sound
    // changes when they do. GENTLE and STEEP are lowpass filters of fixed character.
    const juce::String refilterMode = juce::String ("REFILTER MODE\n\n"
                                                    "Choose which filter is applied after the distortion:\n\n")
                                      + (SymbolGlyphs::bullet + " GENTLE: A soft lowpass that rounds off the highs.\n")
                                      + (SymbolGlyphs::bullet + " STEEP: A steep lowpass that removes the highs.\n")
                                      + (SymbolGlyphs::bullet + " MATCH: The same filter as before the distortion.");

    // Complement of soloBand2, which has the same title but lets through the low and high bands.
    // Swapping the two constants would describe the exact opposite of what is heard.
    const juce::String soloBand ("SOLO BAND\n\n"
                                 "Listen to the effect band alone.");

    const juce::String soloBand2 ("SOLO BAND\n\n"
                                  "Listen to the low and high bands alone, without the effect band.");

    // Guards the crossover settings against preset loading. It is also the last item in the list
    // of randomizeParameters, where the literal goes straight on into the paragraph about undo.
    const juce::String lockMultiBand ("LOCK MULTI-BAND\n\n"
                                      "Keep the crossover settings when you load another preset.");

    const juce::String notches ("NOTCHES\n\n"
                                "Set the number of notches of the phaser.");

    // SPREAD is the one choice that depends on another control and names it: CENTER SPREAD, the
    // title of centerSpread.
    const juce::String phaserMode =
        juce::String ("PHASER MODE\n\n"
                      "Choose how the phaser's notches are spread:\n\n")
        + (SymbolGlyphs::bullet + " CLASSIC: The notches sit at the positions of an analog\n")
        + (SymbolGlyphs::threeSpaces + "phaser.\n")
        + (SymbolGlyphs::bullet + " HARMONIC: The notches sit at harmonic intervals.\n")
        + (SymbolGlyphs::bullet + " SPREAD: The notches follow CENTER SPREAD.");

    const juce::String centerFrequency ("CENTER FREQUENCY\n\n"
                                        "Set the frequency around which the notches are placed.");

    const juce::String bend ("BEND\n\n"
                             "Bend the spacing of the notches towards the lows or the highs.");

    // Places the notches relative to CENTER FREQUENCY, so that frequency stays the middle while
    // the distance changes.
    const juce::String centerSpread ("CENTER SPREAD\n\n"
                                     "Spread the notches apart or draw them together around the CENTER FREQUENCY.");

    const juce::String modBalance ("MOD BALANCE\n\n"
                                   "Set the balance of the modulation between the left and the right channel.");

    const juce::String stereo ("STEREO\n\n"
                               "Offset the modulation of the right channel for a wider, moving sound.");

    const juce::String feedback2 (
        "FEEDBACK\n\n"
        "Feed the phaser's output back into its input for deeper notches and a sharper sound.");

    // Spelled with a hyphen here, while the title in crossFeedback2 has a space. A search for one
    // spelling misses the other.
    const juce::String crossFeedback ("CROSS-FEEDBACK\n\n"
                                      "Feed each channel's output into the other channel's input.");

    // Title alone, with no body, although the entries around it have one.
    const juce::String modulationBypass ("MODULATION BYPASS");

    const juce::String modulationDepth ("MODULATION DEPTH\n\n"
                                        "Set how far the modulation moves the notches.");

    // Chosen anew at the start of each note, whereas STEREO OFFSET holds the two channels at a
    // fixed phase difference.
    const juce::String stereoRandomize (
        "STEREO RANDOMIZE\n\n"
        "Give the two channels a random offset of their modulation every time a note starts.");

    // The three numbers are joined to the degree mark one by one: "At 0", then "180", then "90",
    // each at the end of the literal before the mark. 180 is half a cycle, so one channel is at
    // its highest when the other is at its lowest. 90 is a quarter, so one is at its middle when
    // the other is at an extreme.
    const juce::String stereoOffset2 =
        juce::String ("STEREO OFFSET\n\n"
                      "Offset the phase of the modulation of the right channel against the left one.\n\n"
                      "At 0")
        + (SymbolGlyphs::degree + " both channels move together, at 180")
        + (SymbolGlyphs::degree + " they move in opposite directions and at 90")
        + (SymbolGlyphs::degree + " they circle around each other.");

    // Bypasses the rack, while effectBypass2 right after it is worded for one effect. Both hold
    // just a title, as does openEffectSelector.
    const juce::String effectRackBypass ("EFFECT RACK BYPASS");

    const juce::String effectBypass2 ("EFFECT BYPASS");

    const juce::String openEffectSelector ("OPEN EFFECT SELECTOR");

    const juce::String dryWet ("DRY WET\n\n"
                               "Set the balance between the dry and the processed signal.");

    // Acts before the effect and so alters how it responds; outputGain2 acts after it and changes
    // the level alone.
    const juce::String inputGain ("INPUT GAIN\n\n"
                                  "Adjust the level of the signal at the input of the effect.");

    // With 0.6 on both channels, SIDE passes nothing, because their difference is zero. A mono
    // source will therefore give no effect at all in that mode.
    const juce::String inputSendMode = juce::String ("INPUT SEND MODE\n\n"
                                                     "Choose which part of the input reaches the effect:\n\n")
                                       + (SymbolGlyphs::bullet + " STEREO: The whole stereo signal.\n")
                                       + (SymbolGlyphs::bullet + " MONO: Both channels summed to mono.\n")
                                       + (SymbolGlyphs::bullet + " SIDE: Only the difference between the channels.");

    const juce::String outputGain2 ("OUTPUT GAIN\n\n"
                                    "Adjust the level at the output of the effect.");

    const juce::String softClipLimiter ("SOFT CLIP LIMITER\n\n"
                                        "Keep the output below full scale with a soft clipper.");

    // Uses the input to hold the effect down, so the result is heard in the gaps. How soon it
    // comes back is the business of DUCKER TIME.
    const juce::String duckerAmount (
        "DUCKER AMOUNT\n\n"
        "Turn the effect down while the input is playing, so it fills the gaps between notes.");

    const juce::String duckerTime ("DUCKER TIME\n\n"
                                   "Set how fast the ducker recovers once the input falls silent.");

    const juce::String predelayTime ("PREDELAY TIME\n\n"
                                     "Set the time before the reverb starts.");

    // At 120 BPM a quarter note lasts 500 ms and an eighth 250 ms, so the same note value gives a
    // longer predelay at a slower tempo.
    const juce::String predelaySync ("PREDELAY SYNC\n\n"
                                     "Lock PREDELAY TIME to note values of the tempo of your DAW.");

    const juce::String predelayFeedback ("PREDELAY FEEDBACK\n\n"
                                         "Feed the predelay back into itself for echoes before the reverb.");

    // Third WIDTH text, for the reverb. width belongs to a sound source and width2 to the chorus.
    const juce::String width3 ("WIDTH\n\n"
                               "Set the stereo width of the reverb.");

    const juce::String diffusionSend ("DIFFUSION SEND\n\n"
                                      "Set how much of the signal is sent through the diffusion before the reverb.");

    const juce::String attack ("ATTACK\n\n"
                               "Set how fast the reverb builds up.");

    const juce::String size ("SIZE\n\n"
                             "Set the size of the simulated room.");

    // Covers two parts of the reverb that come one after the other: the early reflections, then
    // the tail. DECAY and DAMPING describe the tail alone.
    const juce::String balance ("BALANCE\n\n"
                                "Set the balance between the early reflections and the reverb tail.");

    const juce::String decay ("DECAY\n\n"
                              "Set how long the reverb tail takes to die away.");

    const juce::String damping ("DAMPING\n\n"
                                "Set how fast the highs of the reverb tail fade.");

    const juce::String modulationDepth2 (
        "MODULATION DEPTH\n\n"
        "Set how much the reverb tail is modulated, for a lusher, less metallic sound.");

    const juce::String modulationRate ("MODULATION RATE\n\n"
                                       "Set the speed of the modulation of the reverb tail.");

    const juce::String inputHighpass ("INPUT HIGHPASS\n\n"
                                      "Remove the lows from the signal before the reverb.");

    const juce::String inputLowpass ("INPUT LOWPASS\n\n"
                                     "Remove the highs from the signal before the reverb.");

    // HIGH SHELF FREQUENCY says where the shelf begins and HIGH SHELF GAIN how far it goes up or
    // down. With a gain of zero, the frequency has no audible effect.
    const juce::String highShelfFrequency ("HIGH SHELF FREQUENCY\n\n"
                                           "Set the frequency of the high shelf filter in the reverb tail.");

    const juce::String highShelfGain (
        "HIGH SHELF GAIN\n\n"
        "Set how much the high shelf filter boosts or cuts the highs of the reverb tail.");

    const juce::String fmSource ("FM SOURCE\n\n"
                                 "Choose the signal that modulates the frequency of the carrier.");

    // The ratio is taken from the carrier: at 200 Hz, a ratio of 2 gives a modulator at 400 Hz.
    // Whole-number ratios keep the new frequencies in the harmonic series, while others give
    // bell-like sounds.
    const juce::String fmRatio ("FM RATIO\n\n"
                                "Set the frequency of the modulator as a ratio of the carrier's frequency.");

    const juce::String fmFilter ("FM FILTER\n\n"
                                 "Filter the modulator before it reaches the carrier.");

    const juce::String fmAmount ("FM AMOUNT\n\n"
                                 "Set how strongly the modulator changes the frequency of the carrier.");

    // LINEAR gives one new frequency for each old one: 100 Hz shifted by 30 becomes 130. RING
    // gives two, the sum and the difference, so the same 100 Hz becomes 130 and 70.
    const juce::String shiftStyle = juce::String ("SHIFT STYLE\n\n"
                                                  "Choose how the frequency shifter moves the spectrum:\n\n")
                                    + (SymbolGlyphs::bullet + " LINEAR: Every frequency moves by the same number of\n")
                                    + (SymbolGlyphs::threeSpaces + "hertz.\n\n")
                                    + (SymbolGlyphs::bullet + " RING: The signal is ring-modulated, giving both sum\n")
                                    + (SymbolGlyphs::threeSpaces + "and difference frequencies.");

    // The title FREQUENCY SPREAD is divided by a line break in the last item, "FREQUENCY" at the
    // end of one literal and "SPREAD" at the start of the next. A search for the whole title won't
    // find this use. In numbers: a shift of 50 Hz and a spread of 10 gives 50 on the left and 60
    // on the right.
    const juce::String stereoMode3 =
        juce::String ("STEREO MODE\n\n"
                      "Choose how the two channels are shifted:\n\n")
        + (SymbolGlyphs::bullet + " SAME: Both channels are shifted in the same direction.\n")
        + (SymbolGlyphs::bullet + " OPPOSITE: The right channel is shifted in the opposite\n")
        + (SymbolGlyphs::threeSpaces + "direction.\n")
        + (SymbolGlyphs::bullet + " SPREAD: The right channel is shifted by FREQUENCY\n")
        + (SymbolGlyphs::threeSpaces + "SPREAD more.");

    const juce::String frequencyRange ("FREQUENCY RANGE\n\n"
                                       "Choose the range of FREQUENCY, from slow phasing to wide shifts.");

    const juce::String frequency ("FREQUENCY\n\n"
                                  "Set how far the spectrum is shifted.");

    const juce::String frequencySpread ("FREQUENCY SPREAD\n\n"
                                        "Offset the shift of the right channel against the left one.");

    const juce::String stereoWidth ("STEREO WIDTH\n\n"
                                    "Set the stereo width of the shifted signal.");

    const juce::String softSync (
        "SOFT SYNC\n\n"
        "Smooth the shift over the start of every note, so the shifter follows the pitch without clicks.");

    // These two inversion entries hold titles alone. Each concerns one channel, in contrast to
    // OPPOSITE in stereoMode3, which turns the right one.
    const juce::String invertLeftFrequency ("INVERT LEFT FREQUENCY");

    const juce::String invertRightFrequency ("INVERT RIGHT FREQUENCY");

    // A signal that is shifted again on every pass moves further each time: a shift of 50 Hz takes
    // 100 Hz to 150, 200, 250 and on. That is why feedback here climbs or falls, unlike the
    // distortion's feedbackAmount.
    const juce::String feedbackAmount2 (
        "FEEDBACK AMOUNT\n\n"
        "Set how much of the shifted signal is fed back for shifts that climb or fall.");

    const juce::String crossFeedback2 ("CROSS FEEDBACK\n\n"
                                       "Feed each channel's shifted signal into the other channel.");

    const juce::String feedbackTime ("FEEDBACK TIME\n\n"
                                     "Set the delay in the feedback path.");

    const juce::String timeSync ("TIME SYNC\n\n"
                                 "Lock FEEDBACK TIME to note values of the tempo of your DAW.");

    const juce::String filterBandwidth ("FILTER BANDWIDTH\n\n"
                                        "Set the width of the filter in the feedback path.");

    const juce::String filterFrequency ("FILTER FREQUENCY\n\n"
                                        "Set the frequency of the filter in the feedback path.");

    // The modes differ in what ends the envelope: the end of the note, the end of the shape, or
    // nothing while the note is held. LOOP goes back to the attack and so passes through the whole
    // rise again.
    const juce::String envelopeMode =
        juce::String ("ENVELOPE MODE\n\n"
                      "Choose how the envelope runs:\n\n")
        + (SymbolGlyphs::bullet + " ENVELOPE: The envelope runs while the note is held and\n")
        + (SymbolGlyphs::threeSpaces + "releases when it ends.\n\n")
        + (SymbolGlyphs::bullet + " ONE-SHOT: The envelope runs to its end whatever the\n")
        + (SymbolGlyphs::threeSpaces + "length of the note.\n\n")
        + (SymbolGlyphs::bullet + " LOOP: The envelope repeats from its attack while the\n")
        + (SymbolGlyphs::threeSpaces + "note is held.");

    const juce::String envelopeSync ("ENVELOPE SYNC\n\n"
                                     "Lock the times of the envelope to note values of the tempo of your DAW.");

    // Starts the run of stages, which the entries give in the order they are played: attack, hold,
    // decay, sustain, release. Of these, SUSTAIN LEVEL is a level and the others are times.
    const juce::String attackTime2 ("ATTACK TIME\n\n"
                                    "Set how long the envelope takes to rise to its peak.");

    const juce::String holdTime ("HOLD TIME\n\n"
                                 "Set how long the envelope stays at its peak.");

    // Falls to SUSTAIN LEVEL, not to zero. If the sustain is at its maximum there is nothing to
    // fall through, and this time can't be heard.
    const juce::String decayTime ("DECAY TIME\n\n"
                                  "Set how long the envelope takes to fall to the SUSTAIN LEVEL.");

    const juce::String sustainLevel ("SUSTAIN LEVEL\n\n"
                                     "Set the level the envelope holds while the note is held.");

    const juce::String releaseTime2 ("RELEASE TIME\n\n"
                                     "Set how long the envelope takes to fall to zero after the note ends.");

    // Keeps the proportions of the envelope: at a scale of 2, stages of 10, 50 and 200 ms become
    // 20, 100 and 400 ms.
    const juce::String timeScale ("TIME SCALE\n\n"
                                  "Scale every time of the envelope at once.");

    const juce::String automaticTimeScale ("AUTOMATIC TIME SCALE\n\n"
                                           "Scale the times of the envelope with the length of the played note.");

    const juce::String curveSequencer ("CURVE SEQUENCER\n\n"
                                       "Draw a curve that modulates parameters in time with your DAW.");

    // Three gestures come in the body and a fourth in the tip. The first three build the curve,
    // while the double-click takes a point away, the same for one point as CLEAR CURVE does for
    // all.
    const juce::String curveEditor =
        juce::String ("CURVE EDITOR\n\n"
                      "Draw the curve of the sequencer.\n\n"
                      "Click to add a point, drag a point to move it and drag a line to bend it.\n\n")
        + (SymbolGlyphs::sun + " Double-click a point to remove it.");

    const juce::String curveRate ("CURVE RATE\n\n"
                                  "Set how fast the curve plays.");

    const juce::String rateSync3 ("RATE SYNC\n\n"
                                  "Lock CURVE RATE to note values of the tempo of your DAW.");

    const juce::String midiRetrigger ("MIDI RETRIGGER\n\n"
                                      "Start the curve from its beginning with every new MIDI note.");

    const juce::String randomizeCurve ("RANDOMIZE CURVE\n\n"
                                       "Replace the curve with a random one.");

    const juce::String saveCurvePreset ("SAVE CURVE PRESET\n\n"
                                        "Save the curve as a preset, so you can use it again.");

    const juce::String openCurveView ("OPEN CURVE VIEW\n\n"
                                      "Open the curve in a larger view for detailed editing.");

    // The shape tools are covered by this entry and INVERT SHAPE TOOLS: one sets the slope of
    // their lines, the other turns them upside down.
    const juce::String shapeToolSlope ("SHAPE TOOL SLOPE\n\n"
                                       "Set the slope of the lines drawn with the shape tools.");

    const juce::String invertShapeTools ("INVERT SHAPE TOOLS\n\n"
                                         "Flip the shapes drawn with the shape tools upside down.");

    const juce::String horizontalGridDivision ("HORIZONTAL GRID DIVISION\n\n"
                                               "Set the number of horizontal divisions of the grid.");

    const juce::String verticalGridDivision ("VERTICAL GRID DIVISION\n\n"
                                             "Set the number of vertical divisions of the grid.");

    const juce::String clearCurve ("CLEAR CURVE\n\n"
                                   "Remove every point of the curve.");

    // The grid lines it snaps to are set by HORIZONTAL GRID DIVISION and VERTICAL GRID DIVISION,
    // so a finer grid leaves points more places to land.
    const juce::String snapToGrid ("SNAP TO GRID\n\n"
                                   "Snap new and moved points to the grid.");

    const juce::String undo ("UNDO\n\n"
                             "Undo the last change to the curve.");

    const juce::String redo ("REDO\n\n"
                             "Redo the last change that was undone.");

    const juce::String envelopeFollower ("ENVELOPE FOLLOWER\n\n"
                                         "Turn the level of an audio signal into a modulation source.");

    // Turns the mapping round: a loud passage that gave a high value now gives a low one, which is
    // how the follower can be made to duck a parameter.
    const juce::String invertLevel ("INVERT LEVEL\n\n"
                                    "Invert the follower's output, so loud passages give low values.");

    const juce::String attackTime3 ("ATTACK TIME\n\n"
                                    "Set how fast the follower rises when the level goes up.");

    const juce::String attackSync ("ATTACK SYNC\n\n"
                                   "Lock ATTACK TIME to note values of the tempo of your DAW.");

    const juce::String releaseTime3 ("RELEASE TIME\n\n"
                                     "Set how fast the follower falls when the level goes down.");

    const juce::String releaseSync ("RELEASE SYNC\n\n"
                                    "Lock RELEASE TIME to note values of the tempo of your DAW.");

    // Does in one step what ATTACK SYNC and RELEASE SYNC do for one time each.
    const juce::String followerSync ("FOLLOWER SYNC\n\n"
                                     "Lock both times of the follower to the tempo of your DAW.");

    const juce::String envelopeGain ("ENVELOPE GAIN\n\n"
                                     "Adjust the level of the signal before the follower measures it.");

    // INPUT and OUTPUT are measured on the plug-in's own signal, SIDECHAIN on a separate input,
    // which has to be fed from the DAW for the follower to move.
    const juce::String followerSource = juce::String ("FOLLOWER SOURCE\n\n"
                                                      "Choose the signal the follower measures:\n\n")
                                        + (SymbolGlyphs::bullet + " INPUT: The signal at the input of the plug-in.\n")
                                        + (SymbolGlyphs::bullet + " OUTPUT: The signal at the output of the plug-in.\n")
                                        + (SymbolGlyphs::bullet + " SIDECHAIN: The signal of the sidechain input.");

    // The four MIN and MAX entries describe one mapping. On a straight line, with an input from
    // -40 to 0 dB and an output from 0.2 to 0.8, a level of -20 dB is halfway and gives 0.5.
    const juce::String inputMin ("INPUT MIN\n\n"
                                 "Set the level that gives the follower's lowest output.");

    const juce::String inputMax ("INPUT MAX\n\n"
                                 "Set the level that gives the follower's highest output.");

    const juce::String outputMin ("OUTPUT MIN\n\n"
                                  "Set the lowest value the follower sends.");

    const juce::String outputMax ("OUTPUT MAX\n\n"
                                  "Set the highest value the follower sends.");

    const juce::String keyModMode = juce::String ("KEY MOD MODE\n\n"
                                                  "Choose what the key modulator follows:\n\n")
                                    + (SymbolGlyphs::bullet + " PITCH: The pitch of the played note.\n")
                                    + (SymbolGlyphs::bullet + " VELOCITY: How hard the key is struck.\n")
                                    + (SymbolGlyphs::bullet + " AFTERTOUCH: The pressure on the held key.");

    // The tip cites LFO SHAPE, the title of lfoShape. Modulating it makes the blend move by
    // itself, which SHAPE SNAP would turn into jumps from one whole shape to the next.
    const juce::String morphingLfo = juce::String ("MORPHING LFO\n\n"
                                                   "An LFO that morphs smoothly between its shapes.\n\n")
                                     + (SymbolGlyphs::sun
                                        + " Modulate LFO SHAPE with another modulator for shapes\n"
                                          "    that keep changing.");

    const juce::String lfoRate ("LFO RATE\n\n"
                                "Set the speed of the LFO.");

    // In note values the speed depends on the tempo: an eighth note at 120 BPM lasts 250 ms, equal
    // to 4 Hz, and at 60 BPM it is 2 Hz.
    const juce::String rateSync4 ("RATE SYNC\n\n"
                                  "Lock LFO RATE to note values of the tempo of your DAW.");

    // Same rule as midiRetrigger, worded for the LFO and not the curve.
    const juce::String midiRetrigger2 ("MIDI RETRIGGER\n\n"
                                       "Start the LFO from its beginning with every new MIDI note.");

    const juce::String lfoShape ("LFO SHAPE\n\n"
                                 "Morph between the shapes of the LFO.");

    const juce::String shapeSnap ("SHAPE SNAP\n\n"
                                  "Snap LFO SHAPE to whole shapes instead of blends between them.");

    const juce::String lfoRandomize ("LFO RANDOMIZE\n\n"
                                     "Give the LFO a random shape.");

    // Offers hertz and note values, without the PITCH choice of the grain rateMode, and says so in
    // one sentence without bullets.
    const juce::String rateMode2 (
        "RATE MODE\n\n"
        "Choose whether the rate is set in hertz or in note values of the tempo of your DAW.");

    const juce::String phase ("PHASE\n\n"
                              "Set the phase at which the LFO starts.");

    const juce::String fade ("FADE\n\n"
                             "Fade the LFO in over this time after a note starts.");

    // The paragraph that explains depth modulation appears word for word in depthModulationSlider,
    // and so does the sentence on right-clicking. Any change to the explanation belongs in both.
    // Several of its literals end in a space, which is needed wherever the source line breaks in
    // mid-sentence.
    const juce::String modulationSlider (
        "MODULATION SLIDER\n\n"
        "Adjust how much modulation is applied to the parameter by dragging the circular slider.\n\n"
        "Right-click to show options for bipolar modulation and update the modulation assignment.\n\n"
        "Drop another modulator onto this slider to modulate its depth.\n\n"
        "Depth modulation is the process of using a second modulator to affect the level of the first modulator. So, "
        "if you assign an LFO to a parameter and then drop a MACRO onto the modulation slider, the MACRO will now "
        "control how much modulation the LFO applies to the parameter.\n");

    // Describes the second modulator's share, while modulationSlider describes the first. The
    // Shift-drag paragraph is the part found only here: it lets the user set the first amount
    // although another modulator is now moving it.
    const juce::String depthModulationSlider (
        "DEPTH MODULATION SLIDER\n\n"
        "Adjust the amount of depth modulation being applied to the primary modulator by dragging the circular "
        "slider.\n\n"
        "Depth modulation is the process of using a second modulator to affect the level of the first modulator. So, "
        "if you assign an LFO to a parameter and then drop a MACRO onto the modulation slider, the MACRO will now "
        "control how much modulation the LFO applies to the parameter.\n\n"
        "To adjust the original modulation as if there were no depth modulation assigned, hold down the shift key and "
        "drag the modulation slider.\n\n"
        "Right-click to show options for bipolar modulation and update the modulation assignment.");

    // Title alone, and the last entry of that kind.
    const juce::String viewModulationConnections ("VIEW MODULATION CONNECTIONS");

    const juce::String modulatorType = juce::String ("MODULATOR TYPE\n\n"
                                                     "Choose the kind of modulator:\n\n")
                                       + (SymbolGlyphs::bullet + " LFO: A repeating shape.\n")
                                       + (SymbolGlyphs::bullet + " ENVELOPE: A shape that follows each note.\n")
                                       + (SymbolGlyphs::bullet + " CURVE: A drawn curve in time with your DAW.\n")
                                       + (SymbolGlyphs::bullet + " FOLLOWER: The level of an audio signal.");

    // Unlike the other tips under the sun mark, a good part of which are broken by hand, this one
    // runs on as a single line and leaves wrapping to the code that draws it. No indent can
    // therefore be given to its second line.
    const juce::String dragAndDropModulation =
        juce::String ("DRAG AND DROP MODULATION\n\n"
                      "To assign modulation, simply drag the modulator's circular icon and drop it onto the desired "
                      "knob or slider.\n\n")
        + (SymbolGlyphs::sun
           + " Hold down the Shift and Alt keys while dragging to create a bipolar modulation assignment.");

    // Differs from level3 by two words: that one can also invert the output. Pick the constant by
    // whether the control reaches negative values.
    const juce::String level2 ("LEVEL\n\n"
                               "Adjust the output level of the modulator.");

    const juce::String level3 ("LEVEL\n\n"
                               "Adjust and invert the output level of the modulator.");

    // FREE takes its place from the DAW's timeline, so the same bar gives the same phase on every
    // playback; TRIGGER and ONE-SHOT start from the note. The last item needs two threeSpaces
    // lines, one for each further line it wraps onto, because the indent applies to one line and
    // has to be added again after every newline.
    const juce::String triggerMode =
        juce::String ("TRIGGER MODE\n\n"
                      "Choose how the modulator responds to incoming MIDI notes:\n\n")
        + (SymbolGlyphs::bullet + " FREE: The modulator will not respond to MIDI and will\n")
        + (SymbolGlyphs::threeSpaces + "instead be synced to the DAW's timeline position.\n\n")
        + (SymbolGlyphs::bullet + " TRIGGER: The modulator will be triggered by incoming MIDI\n")
        + (SymbolGlyphs::threeSpaces + "and loop continuously after being triggered.\n\n")
        + (SymbolGlyphs::bullet + " ONE-SHOT: The modulator will be triggered by incoming\n")
        + (SymbolGlyphs::threeSpaces + "MIDI and will only play through once each time a note is\n")
        + (SymbolGlyphs::threeSpaces + "played.");
}
