/*
 * Holds the help texts to a fixed catalogue and checks their wording, layout and special marks. A
 * table pairs the address of each text with the title it must begin with; small helpers cut the
 * title off or count the entries that meet a condition, and the tests run these over the table.
 * The first test establishes that each text is a title alone or a title, an empty line and a body,
 * which the other tests build on. The rest compare chosen texts word for word, count marks, and
 * tell apart entries that share a title. The tests only read shared constants, so their order does
 * not matter.
 */
#include "theme/HelpTexts.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // One row of the table: a text and its expected title. Several rows may carry the same title,
    // so a title does not identify an entry; the address does.
    struct CatalogueEntry
    {
        // Points at the text instead of copying it. Building the table therefore reads no string,
        // and the contents are looked at only when a test runs, after the strings have been
        // constructed.
        const juce::String* text;
        // Plain ASCII without a line feed, so its number of bytes is also its number of
        // characters. bodyOf relies on this when it cuts by length.
        const char* title;
    };

    // Every entry in catalogue order with the title it must begin with.
    const CatalogueEntry catalogue[] = {
        { &HelpTexts::tooltipMode, "TOOLTIP MODE" },
        { &HelpTexts::savePreset, "SAVE PRESET" },
        { &HelpTexts::saveSubpreset, "SAVE SUBPRESET" },
        { &HelpTexts::randomPreset, "RANDOM PRESET" },
        { &HelpTexts::randomSubpreset, "RANDOM SUBPRESET" },
        { &HelpTexts::browserView, "BROWSER VIEW" },
        { &HelpTexts::modulationType, "MODULATION TYPE" },
        { &HelpTexts::modulationType2, "MODULATION TYPE" },
        { &HelpTexts::position, "POSITION" },
        { &HelpTexts::speed, "SPEED" },
        { &HelpTexts::speedSync, "SPEED SYNC" },
        { &HelpTexts::stereoOffset, "STEREO OFFSET" },
        { &HelpTexts::offsetSync, "OFFSET SYNC" },
        { &HelpTexts::rate, "RATE" },
        { &HelpTexts::rateMode, "RATE MODE" },
        { &HelpTexts::layerSpan, "LAYER SPAN" },
        { &HelpTexts::bipolarSpan, "BIPOLAR SPAN" },
        { &HelpTexts::spray, "SPRAY" },
        { &HelpTexts::grainSize, "GRAIN SIZE" },
        { &HelpTexts::grainShape, "GRAIN SHAPE" },
        { &HelpTexts::grainShapeSkew, "GRAIN SHAPE SKEW" },
        { &HelpTexts::grainLayers, "GRAIN LAYERS" },
        { &HelpTexts::layerPattern, "LAYER PATTERN" },
        { &HelpTexts::punch, "PUNCH" },
        { &HelpTexts::grainDirection, "GRAIN DIRECTION" },
        { &HelpTexts::sampleImport, "SAMPLE IMPORT" },
        { &HelpTexts::warpMode, "WARP MODE" },
        { &HelpTexts::fadeIn, "FADE IN" },
        { &HelpTexts::fadeOut, "FADE OUT" },
        { &HelpTexts::crossfade, "CROSSFADE" },
        { &HelpTexts::start, "START" },
        { &HelpTexts::end, "END" },
        { &HelpTexts::loopStart, "LOOP START" },
        { &HelpTexts::startLink, "START LINK" },
        { &HelpTexts::flexSpeed, "FLEX SPEED" },
        { &HelpTexts::speedMode, "SPEED MODE" },
        { &HelpTexts::sourceMaterial, "SOURCE MATERIAL" },
        { &HelpTexts::sourceBpm, "SOURCE BPM" },
        { &HelpTexts::randomStart, "RANDOM START" },
        { &HelpTexts::solo, "SOLO" },
        { &HelpTexts::directOut, "DIRECT OUT" },
        { &HelpTexts::engineOutputLevel, "ENGINE OUTPUT LEVEL" },
        { &HelpTexts::octave, "OCTAVE" },
        { &HelpTexts::semitone, "SEMITONE" },
        { &HelpTexts::fixedNote, "FIXED NOTE" },
        { &HelpTexts::tuningRatio, "TUNING RATIO" },
        { &HelpTexts::scaleTuningOffset, "SCALE TUNING OFFSET" },
        { &HelpTexts::tuningMode, "TUNING MODE" },
        { &HelpTexts::pitch, "PITCH" },
        { &HelpTexts::fineTune, "FINE TUNE" },
        { &HelpTexts::pan, "PAN" },
        { &HelpTexts::level, "LEVEL" },
        { &HelpTexts::oscillatorPhase, "OSCILLATOR PHASE" },
        { &HelpTexts::randomPhase, "RANDOM PHASE" },
        { &HelpTexts::rootNote, "ROOT NOTE" },
        { &HelpTexts::sampleReverse, "SAMPLE REVERSE" },
        { &HelpTexts::sampleGain, "SAMPLE GAIN" },
        { &HelpTexts::filterMode, "FILTER MODE" },
        { &HelpTexts::filterCutoff, "FILTER CUTOFF" },
        { &HelpTexts::unisonVoices, "UNISON VOICES" },
        { &HelpTexts::unisonDetune, "UNISON DETUNE" },
        { &HelpTexts::unisonWidth, "UNISON WIDTH" },
        { &HelpTexts::subWaveform, "SUB WAVEFORM" },
        { &HelpTexts::width, "WIDTH" },
        { &HelpTexts::spectraMode, "SPECTRA MODE" },
        { &HelpTexts::spectra, "SPECTRA" },
        { &HelpTexts::driveType, "DRIVE TYPE" },
        { &HelpTexts::driveAmount, "DRIVE AMOUNT" },
        { &HelpTexts::knockAmount, "KNOCK AMOUNT" },
        { &HelpTexts::knockDecay, "KNOCK DECAY" },
        { &HelpTexts::detune, "DETUNE" },
        { &HelpTexts::detuneModulation, "DETUNE MODULATION" },
        { &HelpTexts::directOut2, "DIRECT OUT" },
        { &HelpTexts::subLock, "SUB LOCK" },
        { &HelpTexts::subLockRange, "SUB LOCK RANGE" },
        { &HelpTexts::partials, "PARTIALS" },
        { &HelpTexts::monophonicMode, "MONOPHONIC MODE" },
        { &HelpTexts::position2, "POSITION" },
        { &HelpTexts::waveEffectType, "WAVE EFFECT TYPE" },
        { &HelpTexts::waveEffectAmount, "WAVE EFFECT AMOUNT" },
        { &HelpTexts::warpEffectType, "WARP EFFECT TYPE" },
        { &HelpTexts::warpEffectAmount, "WARP EFFECT AMOUNT" },
        { &HelpTexts::wavetableBlend, "WAVETABLE BLEND" },
        { &HelpTexts::waveformFade, "WAVEFORM FADE" },
        { &HelpTexts::fundamental, "FUNDAMENTAL" },
        { &HelpTexts::slicingOptions, "SLICING OPTIONS" },
        { &HelpTexts::wavetableImport, "WAVETABLE IMPORT" },
        { &HelpTexts::sliceInstrument, "SLICE INSTRUMENT" },
        { &HelpTexts::sliceSynth, "SLICE SYNTH" },
        { &HelpTexts::importExistingWavetable, "IMPORT EXISTING WAVETABLE" },
        { &HelpTexts::sliceWithPitch, "SLICE WITH PITCH" },
        { &HelpTexts::enterMidiNote, "ENTER MIDI NOTE" },
        { &HelpTexts::arpeggiator, "ARPEGGIATOR" },
        { &HelpTexts::rhythmicPattern, "RHYTHMIC PATTERN" },
        { &HelpTexts::oneShotMode, "ONE-SHOT MODE" },
        { &HelpTexts::steps, "STEPS" },
        { &HelpTexts::shift, "SHIFT" },
        { &HelpTexts::alternateSteps, "ALTERNATE STEPS" },
        { &HelpTexts::stepOffset, "STEP OFFSET" },
        { &HelpTexts::notePattern, "NOTE PATTERN" },
        { &HelpTexts::stepLength, "STEP LENGTH" },
        { &HelpTexts::rate2, "RATE" },
        { &HelpTexts::rateSync, "RATE SYNC" },
        { &HelpTexts::skip, "SKIP" },
        { &HelpTexts::swing, "SWING" },
        { &HelpTexts::rhythmStart, "RHYTHM START" },
        { &HelpTexts::exponentialCurve, "EXPONENTIAL CURVE" },
        { &HelpTexts::chordGenerator, "CHORD GENERATOR" },
        { &HelpTexts::chordSetPreset, "CHORD SET PRESET" },
        { &HelpTexts::scaleDegree, "SCALE DEGREE" },
        { &HelpTexts::chordType, "CHORD TYPE" },
        { &HelpTexts::chordVoicing, "CHORD VOICING" },
        { &HelpTexts::strum, "STRUM" },
        { &HelpTexts::randomizeChord, "RANDOMIZE CHORD" },
        { &HelpTexts::dropRoot, "DROP ROOT" },
        { &HelpTexts::dropThird, "DROP THIRD" },
        { &HelpTexts::dropFifth, "DROP FIFTH" },
        { &HelpTexts::addSeventh, "ADD SEVENTH" },
        { &HelpTexts::addNinth, "ADD NINTH" },
        { &HelpTexts::addRootAbove, "ADD ROOT ABOVE" },
        { &HelpTexts::addThirdAbove, "ADD THIRD ABOVE" },
        { &HelpTexts::addFifthAbove, "ADD FIFTH ABOVE" },
        { &HelpTexts::addSeventhAbove, "ADD SEVENTH ABOVE" },
        { &HelpTexts::addNinthAbove, "ADD NINTH ABOVE" },
        { &HelpTexts::addRootBelow, "ADD ROOT BELOW" },
        { &HelpTexts::addThirdBelow, "ADD THIRD BELOW" },
        { &HelpTexts::addFifthBelow, "ADD FIFTH BELOW" },
        { &HelpTexts::addSeventhBelow, "ADD SEVENTH BELOW" },
        { &HelpTexts::addNinthBelow, "ADD NINTH BELOW" },
        { &HelpTexts::scaleRoot, "SCALE ROOT" },
        { &HelpTexts::scale, "SCALE" },
        { &HelpTexts::scaleLock, "SCALE LOCK" },
        { &HelpTexts::globalPitch, "GLOBAL PITCH" },
        { &HelpTexts::glide, "GLIDE" },
        { &HelpTexts::voices, "VOICES" },
        { &HelpTexts::legatoMode, "LEGATO MODE" },
        { &HelpTexts::cloudMode, "CLOUD MODE" },
        { &HelpTexts::cloudStatus, "CLOUD STATUS" },
        { &HelpTexts::userContent, "USER CONTENT" },
        { &HelpTexts::favorites, "FAVORITES" },
        { &HelpTexts::downloads, "DOWNLOADS" },
        { &HelpTexts::delayTime, "DELAY TIME" },
        { &HelpTexts::delayTimeRange, "DELAY TIME RANGE" },
        { &HelpTexts::delayFeedbackAmount, "DELAY FEEDBACK AMOUNT" },
        { &HelpTexts::analogMode, "ANALOG MODE" },
        { &HelpTexts::delayTimeSpread, "DELAY TIME SPREAD" },
        { &HelpTexts::delaySpreadSync, "DELAY SPREAD SYNC" },
        { &HelpTexts::delayCrossfeedAmount, "DELAY CROSSFEED AMOUNT" },
        { &HelpTexts::tapCount, "TAP COUNT" },
        { &HelpTexts::stereoMode, "STEREO MODE" },
        { &HelpTexts::tapSpacing, "TAP SPACING" },
        { &HelpTexts::tapSpacingSnap, "TAP SPACING SNAP" },
        { &HelpTexts::tapRamp, "TAP RAMP" },
        { &HelpTexts::tapScatter, "TAP SCATTER" },
        { &HelpTexts::highpassCutoff, "HIGHPASS CUTOFF" },
        { &HelpTexts::lowpassCutoff, "LOWPASS CUTOFF" },
        { &HelpTexts::clearDelay, "CLEAR DELAY" },
        { &HelpTexts::effectBypass, "EFFECT BYPASS" },
        { &HelpTexts::effectType, "EFFECT TYPE" },
        { &HelpTexts::effectRouting, "EFFECT ROUTING" },
        { &HelpTexts::effectDepth, "EFFECT DEPTH" },
        { &HelpTexts::effectRate, "EFFECT RATE" },
        { &HelpTexts::diffusionSize, "DIFFUSION SIZE" },
        { &HelpTexts::diffusionModulation, "DIFFUSION MODULATION" },
        { &HelpTexts::frequencyShift, "FREQUENCY SHIFT" },
        { &HelpTexts::effectMix, "EFFECT MIX" },
        { &HelpTexts::rateSync2, "RATE SYNC" },
        { &HelpTexts::effectWidth, "EFFECT WIDTH" },
        { &HelpTexts::voices2, "VOICES" },
        { &HelpTexts::chorusMode, "CHORUS MODE" },
        { &HelpTexts::time, "TIME" },
        { &HelpTexts::width2, "WIDTH" },
        { &HelpTexts::feedback, "FEEDBACK" },
        { &HelpTexts::chorusFilter, "CHORUS FILTER" },
        { &HelpTexts::filterMode2, "FILTER MODE" },
        { &HelpTexts::highpass, "HIGHPASS" },
        { &HelpTexts::lowpass, "LOWPASS" },
        { &HelpTexts::compressorBands, "COMPRESSOR BANDS" },
        { &HelpTexts::stereoMode2, "STEREO MODE" },
        { &HelpTexts::channelLink, "CHANNEL LINK" },
        { &HelpTexts::attackTime, "ATTACK TIME" },
        { &HelpTexts::releaseTime, "RELEASE TIME" },
        { &HelpTexts::adaptiveTime, "ADAPTIVE TIME" },
        { &HelpTexts::downwardThreshold, "DOWNWARD THRESHOLD" },
        { &HelpTexts::downwardRatio, "DOWNWARD RATIO" },
        { &HelpTexts::upwardThreshold, "UPWARD THRESHOLD" },
        { &HelpTexts::upwardRatio, "UPWARD RATIO" },
        { &HelpTexts::tilt, "TILT" },
        { &HelpTexts::makeupGain, "MAKEUP GAIN" },
        { &HelpTexts::softKnee, "SOFT KNEE" },
        { &HelpTexts::crossoverFrequency, "CROSSOVER FREQUENCY" },
        { &HelpTexts::bandBypass, "BAND BYPASS" },
        { &HelpTexts::bandSolo, "BAND SOLO" },
        { &HelpTexts::bandOutputGain, "BAND OUTPUT GAIN" },
        { &HelpTexts::bandDownwardThreshold, "BAND DOWNWARD THRESHOLD" },
        { &HelpTexts::bandUpwardThreshold, "BAND UPWARD THRESHOLD" },
        { &HelpTexts::bandDownwardRatio, "BAND DOWNWARD RATIO" },
        { &HelpTexts::bandUpwardRatio, "BAND UPWARD RATIO" },
        { &HelpTexts::bandThresholds, "BAND THRESHOLDS" },
        { &HelpTexts::filterType, "FILTER TYPE" },
        { &HelpTexts::cutoff, "CUTOFF" },
        { &HelpTexts::morph, "MORPH" },
        { &HelpTexts::resonance, "RESONANCE" },
        { &HelpTexts::spread, "SPREAD" },
        { &HelpTexts::filterMix, "FILTER MIX" },
        { &HelpTexts::cutoffTune, "CUTOFF TUNE" },
        { &HelpTexts::ampMod, "AMP MOD" },
        { &HelpTexts::crossoverFrequency2, "CROSSOVER FREQUENCY" },
        { &HelpTexts::lowCrossover, "LOW CROSSOVER" },
        { &HelpTexts::monoLows, "MONO LOWS" },
        { &HelpTexts::cutoffFollow, "CUTOFF FOLLOW" },
        { &HelpTexts::morphFollow, "MORPH FOLLOW" },
        { &HelpTexts::keyTrackMode, "KEY TRACK MODE" },
        { &HelpTexts::seriesRouting, "SERIES ROUTING" },
        { &HelpTexts::parallelRouting, "PARALLEL ROUTING" },
        { &HelpTexts::filterPoint, "FILTER POINT" },
        { &HelpTexts::morphPoint, "MORPH POINT" },
        { &HelpTexts::filterSelector, "FILTER SELECTOR" },
        { &HelpTexts::filterType2, "FILTER TYPE" },
        { &HelpTexts::filterFreq, "FILTER FREQ" },
        { &HelpTexts::filterQ, "FILTER Q" },
        { &HelpTexts::filterGain, "FILTER GAIN" },
        { &HelpTexts::filterRouting, "FILTER ROUTING" },
        { &HelpTexts::eqUndo, "EQ UNDO" },
        { &HelpTexts::eqRedo, "EQ REDO" },
        { &HelpTexts::deleteFilter, "DELETE FILTER" },
        { &HelpTexts::morph2, "MORPH" },
        { &HelpTexts::shift2, "SHIFT" },
        { &HelpTexts::pinch, "PINCH" },
        { &HelpTexts::spread2, "SPREAD" },
        { &HelpTexts::scale2, "SCALE" },
        { &HelpTexts::routingMode, "ROUTING MODE" },
        { &HelpTexts::gainScale, "GAIN SCALE" },
        { &HelpTexts::adaptiveQ, "ADAPTIVE Q" },
        { &HelpTexts::filterSolo, "FILTER SOLO" },
        { &HelpTexts::inputDrive, "INPUT DRIVE" },
        { &HelpTexts::driveBoost, "DRIVE BOOST" },
        { &HelpTexts::autoGain, "AUTO GAIN" },
        { &HelpTexts::inputTrim, "INPUT TRIM" },
        { &HelpTexts::tarvex, "TARVEX" },
        { &HelpTexts::outputGain, "OUTPUT GAIN" },
        { &HelpTexts::globalDryWet, "GLOBAL DRY WET" },
        { &HelpTexts::outputLimiter, "OUTPUT LIMITER" },
        { &HelpTexts::tone, "TONE" },
        { &HelpTexts::bassBoost, "BASS BOOST" },
        { &HelpTexts::resonance2, "RESONANCE" },
        { &HelpTexts::resonanceFrequency, "RESONANCE FREQUENCY" },
        { &HelpTexts::resonanceTune, "RESONANCE TUNE" },
        { &HelpTexts::dampingFilter, "DAMPING FILTER" },
        { &HelpTexts::blend, "BLEND" },
        { &HelpTexts::distortionStages, "DISTORTION STAGES" },
        { &HelpTexts::twoStage, "TWO-STAGE" },
        { &HelpTexts::positiveDistortionShape, "POSITIVE DISTORTION SHAPE" },
        { &HelpTexts::negativeDistortionShape, "NEGATIVE DISTORTION SHAPE" },
        { &HelpTexts::shapeLink, "SHAPE LINK" },
        { &HelpTexts::negativeDistortionType, "NEGATIVE DISTORTION TYPE" },
        { &HelpTexts::positiveDistortionType, "POSITIVE DISTORTION TYPE" },
        { &HelpTexts::blendMode, "BLEND MODE" },
        { &HelpTexts::stereoRoutingMode, "STEREO ROUTING MODE" },
        { &HelpTexts::randomizeParameters, "RANDOMIZE PARAMETERS" },
        { &HelpTexts::feedbackBypass, "FEEDBACK BYPASS" },
        { &HelpTexts::feedbackFrequencyRange, "FEEDBACK FREQUENCY RANGE" },
        { &HelpTexts::feedbackAmount, "FEEDBACK AMOUNT" },
        { &HelpTexts::frequencyPitchSnap, "FREQUENCY PITCH SNAP" },
        { &HelpTexts::feedbackSpread, "FEEDBACK SPREAD" },
        { &HelpTexts::feedbackFrequency, "FEEDBACK FREQUENCY" },
        { &HelpTexts::feedbackMix, "FEEDBACK MIX" },
        { &HelpTexts::feedbackDistort, "FEEDBACK DISTORT" },
        { &HelpTexts::feedbackMode, "FEEDBACK MODE" },
        { &HelpTexts::feedbackLowpass, "FEEDBACK LOWPASS" },
        { &HelpTexts::feedbackHighpass, "FEEDBACK HIGHPASS" },
        { &HelpTexts::filterSpread, "FILTER SPREAD" },
        { &HelpTexts::filterRouting2, "FILTER ROUTING" },
        { &HelpTexts::filterType3, "FILTER TYPE" },
        { &HelpTexts::filterCutoffRange, "FILTER CUTOFF RANGE" },
        { &HelpTexts::cutoffPitchSnap, "CUTOFF PITCH SNAP" },
        { &HelpTexts::filterBypass, "FILTER BYPASS" },
        { &HelpTexts::filterMix2, "FILTER MIX" },
        { &HelpTexts::filterCutoff2, "FILTER CUTOFF" },
        { &HelpTexts::filterMorph, "FILTER MORPH" },
        { &HelpTexts::filterResonance, "FILTER RESONANCE" },
        { &HelpTexts::filterAmpMod, "FILTER AMP MOD" },
        { &HelpTexts::lowCrossover2, "LOW CROSSOVER" },
        { &HelpTexts::highCrossover, "HIGH CROSSOVER" },
        { &HelpTexts::lowBandGain, "LOW-BAND GAIN" },
        { &HelpTexts::effectBandGain, "EFFECT-BAND GAIN" },
        { &HelpTexts::highBandGain, "HIGH-BAND GAIN" },
        { &HelpTexts::multiBandActive, "MULTI-BAND ACTIVE" },
        { &HelpTexts::multiBandDistortion, "MULTI-BAND DISTORTION" },
        { &HelpTexts::multiBandFeedback, "MULTI-BAND FEEDBACK" },
        { &HelpTexts::multiBandFilter, "MULTI-BAND FILTER" },
        { &HelpTexts::refilter, "REFILTER" },
        { &HelpTexts::refilterMode, "REFILTER MODE" },
        { &HelpTexts::soloBand, "SOLO BAND" },
        { &HelpTexts::soloBand2, "SOLO BAND" },
        { &HelpTexts::lockMultiBand, "LOCK MULTI-BAND" },
        { &HelpTexts::notches, "NOTCHES" },
        { &HelpTexts::phaserMode, "PHASER MODE" },
        { &HelpTexts::centerFrequency, "CENTER FREQUENCY" },
        { &HelpTexts::bend, "BEND" },
        { &HelpTexts::centerSpread, "CENTER SPREAD" },
        { &HelpTexts::modBalance, "MOD BALANCE" },
        { &HelpTexts::stereo, "STEREO" },
        { &HelpTexts::feedback2, "FEEDBACK" },
        { &HelpTexts::crossFeedback, "CROSS-FEEDBACK" },
        { &HelpTexts::modulationBypass, "MODULATION BYPASS" },
        { &HelpTexts::modulationDepth, "MODULATION DEPTH" },
        { &HelpTexts::stereoRandomize, "STEREO RANDOMIZE" },
        { &HelpTexts::stereoOffset2, "STEREO OFFSET" },
        { &HelpTexts::effectRackBypass, "EFFECT RACK BYPASS" },
        { &HelpTexts::effectBypass2, "EFFECT BYPASS" },
        { &HelpTexts::openEffectSelector, "OPEN EFFECT SELECTOR" },
        { &HelpTexts::dryWet, "DRY WET" },
        { &HelpTexts::inputGain, "INPUT GAIN" },
        { &HelpTexts::inputSendMode, "INPUT SEND MODE" },
        { &HelpTexts::outputGain2, "OUTPUT GAIN" },
        { &HelpTexts::softClipLimiter, "SOFT CLIP LIMITER" },
        { &HelpTexts::duckerAmount, "DUCKER AMOUNT" },
        { &HelpTexts::duckerTime, "DUCKER TIME" },
        { &HelpTexts::predelayTime, "PREDELAY TIME" },
        { &HelpTexts::predelaySync, "PREDELAY SYNC" },
        { &HelpTexts::predelayFeedback, "PREDELAY FEEDBACK" },
        { &HelpTexts::width3, "WIDTH" },
        { &HelpTexts::diffusionSend, "DIFFUSION SEND" },
        { &HelpTexts::attack, "ATTACK" },
        { &HelpTexts::size, "SIZE" },
        { &HelpTexts::balance, "BALANCE" },
        { &HelpTexts::decay, "DECAY" },
        { &HelpTexts::damping, "DAMPING" },
        { &HelpTexts::modulationDepth2, "MODULATION DEPTH" },
        { &HelpTexts::modulationRate, "MODULATION RATE" },
        { &HelpTexts::inputHighpass, "INPUT HIGHPASS" },
        { &HelpTexts::inputLowpass, "INPUT LOWPASS" },
        { &HelpTexts::highShelfFrequency, "HIGH SHELF FREQUENCY" },
        { &HelpTexts::highShelfGain, "HIGH SHELF GAIN" },
        { &HelpTexts::fmSource, "FM SOURCE" },
        { &HelpTexts::fmRatio, "FM RATIO" },
        { &HelpTexts::fmFilter, "FM FILTER" },
        { &HelpTexts::fmAmount, "FM AMOUNT" },
        { &HelpTexts::shiftStyle, "SHIFT STYLE" },
        { &HelpTexts::stereoMode3, "STEREO MODE" },
        { &HelpTexts::frequencyRange, "FREQUENCY RANGE" },
        { &HelpTexts::frequency, "FREQUENCY" },
        { &HelpTexts::frequencySpread, "FREQUENCY SPREAD" },
        { &HelpTexts::stereoWidth, "STEREO WIDTH" },
        { &HelpTexts::softSync, "SOFT SYNC" },
        { &HelpTexts::invertLeftFrequency, "INVERT LEFT FREQUENCY" },
        { &HelpTexts::invertRightFrequency, "INVERT RIGHT FREQUENCY" },
        { &HelpTexts::feedbackAmount2, "FEEDBACK AMOUNT" },
        { &HelpTexts::crossFeedback2, "CROSS FEEDBACK" },
        { &HelpTexts::feedbackTime, "FEEDBACK TIME" },
        { &HelpTexts::timeSync, "TIME SYNC" },
        { &HelpTexts::filterBandwidth, "FILTER BANDWIDTH" },
        { &HelpTexts::filterFrequency, "FILTER FREQUENCY" },
        { &HelpTexts::envelopeMode, "ENVELOPE MODE" },
        { &HelpTexts::envelopeSync, "ENVELOPE SYNC" },
        { &HelpTexts::attackTime2, "ATTACK TIME" },
        { &HelpTexts::holdTime, "HOLD TIME" },
        { &HelpTexts::decayTime, "DECAY TIME" },
        { &HelpTexts::sustainLevel, "SUSTAIN LEVEL" },
        { &HelpTexts::releaseTime2, "RELEASE TIME" },
        { &HelpTexts::timeScale, "TIME SCALE" },
        { &HelpTexts::automaticTimeScale, "AUTOMATIC TIME SCALE" },
        { &HelpTexts::curveSequencer, "CURVE SEQUENCER" },
        { &HelpTexts::curveEditor, "CURVE EDITOR" },
        { &HelpTexts::curveRate, "CURVE RATE" },
        { &HelpTexts::rateSync3, "RATE SYNC" },
        { &HelpTexts::midiRetrigger, "MIDI RETRIGGER" },
        { &HelpTexts::randomizeCurve, "RANDOMIZE CURVE" },
        { &HelpTexts::saveCurvePreset, "SAVE CURVE PRESET" },
        { &HelpTexts::openCurveView, "OPEN CURVE VIEW" },
        { &HelpTexts::shapeToolSlope, "SHAPE TOOL SLOPE" },
        { &HelpTexts::invertShapeTools, "INVERT SHAPE TOOLS" },
        { &HelpTexts::horizontalGridDivision, "HORIZONTAL GRID DIVISION" },
        { &HelpTexts::verticalGridDivision, "VERTICAL GRID DIVISION" },
        { &HelpTexts::clearCurve, "CLEAR CURVE" },
        { &HelpTexts::snapToGrid, "SNAP TO GRID" },
        { &HelpTexts::undo, "UNDO" },
        { &HelpTexts::redo, "REDO" },
        { &HelpTexts::envelopeFollower, "ENVELOPE FOLLOWER" },
        { &HelpTexts::invertLevel, "INVERT LEVEL" },
        { &HelpTexts::attackTime3, "ATTACK TIME" },
        { &HelpTexts::attackSync, "ATTACK SYNC" },
        { &HelpTexts::releaseTime3, "RELEASE TIME" },
        { &HelpTexts::releaseSync, "RELEASE SYNC" },
        { &HelpTexts::followerSync, "FOLLOWER SYNC" },
        { &HelpTexts::envelopeGain, "ENVELOPE GAIN" },
        { &HelpTexts::followerSource, "FOLLOWER SOURCE" },
        { &HelpTexts::inputMin, "INPUT MIN" },
        { &HelpTexts::inputMax, "INPUT MAX" },
        { &HelpTexts::outputMin, "OUTPUT MIN" },
        { &HelpTexts::outputMax, "OUTPUT MAX" },
        { &HelpTexts::keyModMode, "KEY MOD MODE" },
        { &HelpTexts::morphingLfo, "MORPHING LFO" },
        { &HelpTexts::lfoRate, "LFO RATE" },
        { &HelpTexts::rateSync4, "RATE SYNC" },
        { &HelpTexts::midiRetrigger2, "MIDI RETRIGGER" },
        { &HelpTexts::lfoShape, "LFO SHAPE" },
        { &HelpTexts::shapeSnap, "SHAPE SNAP" },
        { &HelpTexts::lfoRandomize, "LFO RANDOMIZE" },
        { &HelpTexts::rateMode2, "RATE MODE" },
        { &HelpTexts::phase, "PHASE" },
        { &HelpTexts::fade, "FADE" },
        { &HelpTexts::modulationSlider, "MODULATION SLIDER" },
        { &HelpTexts::depthModulationSlider, "DEPTH MODULATION SLIDER" },
        { &HelpTexts::viewModulationConnections, "VIEW MODULATION CONNECTIONS" },
        { &HelpTexts::modulatorType, "MODULATOR TYPE" },
        { &HelpTexts::dragAndDropModulation, "DRAG AND DROP MODULATION" },
        { &HelpTexts::level2, "LEVEL" },
        { &HelpTexts::level3, "LEVEL" },
        { &HelpTexts::triggerMode, "TRIGGER MODE" },
    };

    // Needed for literals with bytes above 127: the juce::String constructor that takes a plain
    // char pointer expects ASCII, and would not join the bytes of one character. Here the three
    // bytes e2 80 a2 become a single character. Literals in pure ASCII are compared directly
    // without it.
    juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }

    // Cuts by the title's length and does not look at what it cuts, so the result is a body only
    // if the text does begin with the title. "DROP ROOT" with its nine-character title gives an
    // empty string; "LEVEL\n\nAdjust..." gives "\n\nAdjust...", with the two line feeds still in
    // front.
    juce::String bodyOf (const CatalogueEntry& e) { return e.text->substring (juce::String (e.title).length()); }

    // Counts rows, not distinct titles: two entries under the same title that both meet the
    // condition add 2. The predicate is called once for each row, in table order.
    int countEntries (std::function<bool (const CatalogueEntry&)> predicate)
    {
        int n = 0;
        for (const auto& e : catalogue)
            n += predicate (e) ? 1 : 0;
        return n;
    }
}

// Checks the form of each row and then the totals. It sees only titles and layout, so two entries
// under the same title could trade places unnoticed here; RepeatedTitlesAreDistinctEntries covers
// some of those pairs by their wording.
TEST (HelpTexts, CatalogueHasEveryEntryInOrderUnderItsTitle)
{
    // Guards against rows dropped or added by accident. Adding a help text means adding its row
    // and raising this number, and possibly the number of titles, the number of bare titles and
    // the mark counts further down.
    EXPECT_EQ (std::size (catalogue), 411u);

    // Holds std::string so that titles are compared by their letters. A set of char pointers would
    // compare addresses, and equal titles in different rows could then count as different.
    std::set<std::string> titles;
    for (const auto& e : catalogue)
    {
        SCOPED_TRACE (e.title);
        // A prefix alone would be too weak: a text beginning "RATE MODE" also starts with "RATE".
        // The check on the body closes that gap, since what is left would be " MODE...", which is
        // neither empty nor starts with two line feeds.
        EXPECT_TRUE (e.text->startsWith (e.title));

        // Either the title alone, or the title, one empty line and a body.
        const auto body = bodyOf (e);
        // The length test matters for a text that ends right after the empty line: body[2] would
        // then be the terminating zero, which is not a line feed, and the text would pass without
        // having a body. A third line feed in a row is refused as well, so exactly one empty line
        // separates title and body.
        EXPECT_TRUE (body.isEmpty() || (body.startsWith ("\n\n") && body.length() > 2 && body[2] != '\n'));
        EXPECT_FALSE (e.text->startsWithChar (' ') || e.text->startsWithChar ('\n'));
        titles.insert (e.title);
    }

    // 411 rows with 371 different titles means that 40 rows repeat a title met earlier. WIDTH, for
    // example, stands in three rows and counts once, while CROSS-FEEDBACK and CROSS FEEDBACK count
    // as two.
    EXPECT_EQ (titles.size(), 371u);
    // These entries consist of the title and nothing else, not even a line feed after it;
    // viewModulationConnections, dropRoot and addNinth are among them.
    EXPECT_EQ (countEntries ([] (auto& e) { return bodyOf (e).isEmpty(); }), 23);
}

// Holds three entries to their complete wording, so any edit to one of them, down to a space or a
// line feed, must be repeated here.
TEST (HelpTexts, EntriesReadByTheProduct)
{
    // A title without a body, and so one of the 23 counted above.
    EXPECT_EQ (HelpTexts::viewModulationConnections, "VIEW MODULATION CONNECTIONS");

    // The text ends in a line feed that belongs to it. Removing it would break this comparison,
    // the byte count below and the list of such entries in FormsOccurInTheirEntries.
    EXPECT_EQ (
        HelpTexts::modulationSlider,
        "MODULATION SLIDER\n\nAdjust how much modulation is applied to the parameter by dragging the circular "
        "slider.\n\n"
        "Right-click to show options for bipolar modulation and update the modulation assignment.\n\n"
        "Drop another modulator onto this slider to modulate its depth.\n\n"
        "Depth modulation is the process of using a second modulator to affect the level of the first modulator. "
        "So, if you assign an LFO to a parameter and then drop a MACRO onto the modulation slider, the MACRO will "
        "now control how much modulation the LFO applies to the parameter.\n");
    // The text is pure ASCII, one byte to a character. The count covers the title (17 bytes), the
    // line feeds between paragraphs and the one at the end, but not the terminating zero.
    EXPECT_EQ (HelpTexts::modulationSlider.getNumBytesAsUTF8(), 537u);

    // Shares its explanation of depth modulation with modulationSlider, yet is a separate string:
    // a change to the shared sentences has to be made in both. Unlike that entry it ends without a
    // line feed.
    EXPECT_EQ (
        HelpTexts::depthModulationSlider,
        "DEPTH MODULATION SLIDER\n\nAdjust the amount of depth modulation being applied to the primary modulator by "
        "dragging the circular slider.\n\nDepth modulation is the process of using a second modulator to affect the "
        "level of the first modulator. So, if you assign an LFO to a parameter and then drop a MACRO onto the "
        "modulation slider, the MACRO will now control how much modulation the LFO applies to the parameter.\n\n"
        "To adjust the original modulation as if there were no depth modulation assigned, hold down the shift key "
        "and drag the modulation slider.\n\nRight-click to show options for bipolar modulation and update the "
        "modulation assignment.");
    // Again one byte to a character and no terminating zero, so this is also the text's length.
    EXPECT_EQ (HelpTexts::depthModulationSlider.getNumBytesAsUTF8(), 638u);
}

// Covers texts with characters outside ASCII. A wrong decoding would turn each such character into
// several others, which the comparisons and the difference between bytes and characters bring to
// light.
TEST (HelpTexts, MarkedTextsCarryTheirGlyphs)
{
    // The space after each mark also ends the escape: a hex digit straight after \xa2, such as the
    // F of FREE, would be read as part of the number. The line feeds and the three spaces that
    // indent continued lines belong to the text too, so rewrapping it means changing both sides.
    const auto triggerMode = utf8 ("TRIGGER MODE\n\nChoose how the modulator responds to incoming MIDI notes:\n\n"
                                   "\xe2\x80\xa2 FREE: The modulator will not respond to MIDI and will\n"
                                   "   instead be synced to the DAW's timeline position.\n\n"
                                   "\xe2\x80\xa2 TRIGGER: The modulator will be triggered by incoming MIDI\n"
                                   "   and loop continuously after being triggered.\n\n"
                                   "\xe2\x80\xa2 ONE-SHOT: The modulator will be triggered by incoming\n"
                                   "   MIDI and will only play through once each time a note is\n"
                                   "   played.");
    EXPECT_EQ (HelpTexts::triggerMode, triggerMode);
    // Larger than the length below by 6: each of the three bullets takes three bytes but is one
    // character, which makes two extra bytes apiece.
    EXPECT_EQ (HelpTexts::triggerMode.getNumBytesAsUTF8(), 424u);
    // Counts characters, so each bullet adds 1. If the bytes had been taken for single characters,
    // this would come to 424 instead.
    EXPECT_EQ (HelpTexts::triggerMode.length(), 418);

    // One mark in front of the tip, in the same form as the tips counted in
    // FormsOccurInTheirEntries: the mark, then a space.
    EXPECT_EQ (HelpTexts::dragAndDropModulation,
               utf8 ("DRAG AND DROP MODULATION\n\nTo assign modulation, simply drag the modulator's circular icon and "
                     "drop it onto the desired knob or slider.\n\n\xe2\x98\x80 Hold down the Shift and Alt keys while "
                     "dragging to create a bipolar modulation assignment."));

    // Carries the caution mark, which puts the entry in the list of cautions below. The continued
    // line is indented by five spaces here, not three as under a bullet.
    EXPECT_EQ (HelpTexts::distortionStages,
               utf8 ("DISTORTION STAGES\n\nSelect the number of distortion stages.\n\n"
                     "\xee\x84\xb1 More stages create a stronger effect but\n     require a higher CPU load."));

    // The sign after 180 takes two bytes and is one character. Only this part of the text is
    // fixed; the rest may be reworded freely.
    EXPECT_TRUE (HelpTexts::stereoOffset2.contains (utf8 ("180\xc2\xb0")));
    // The spaces on both sides are part of what is searched for, so the mark has to stand between
    // words and not touch them.
    EXPECT_TRUE (HelpTexts::filterRouting2.contains (utf8 (" \xe2\x9f\xb6 ")));
}

// Surveys the whole catalogue for marks, trailing line feeds and extreme lengths. The numbers and
// lists describe the present texts, so an edit that adds or removes a mark is expected to change
// them.
TEST (HelpTexts, FormsOccurInTheirEntries)
{
    // Makes a condition for countEntries out of a mark. The mark is decoded once, when the
    // condition is made, and the returned lambda keeps its own copy, so it stays valid after this
    // call has returned and is not decoded again for each row.
    const auto has = [] (const char* mark) { return [m = utf8 (mark)] (auto& e) { return e.text->contains (m); }; };

    // Counts entries and not marks: triggerMode has three bullets but adds 1. The space is part of
    // the search, so a mark directly followed by a letter would not count.
    EXPECT_EQ (countEntries (has ("\xe2\x80\xa2 ")), 39); // bullet items
    // dragAndDropModulation is one of these eight.
    EXPECT_EQ (countEntries (has ("\xe2\x98\x80 ")), 8);  // tips

    // Gathers titles instead of a number, so that a failure shows which entry gained or lost its
    // caution.
    juce::StringArray cautions;
    for (const auto& e : catalogue)
        if (e.text->contains (utf8 ("\xee\x84\xb1 ")))
            cautions.add (e.title);
    // The titles come out in table order, so moving one of these rows past another changes the
    // expected string as well.
    EXPECT_EQ (cautions.joinIntoString ("|"), "RANDOM PRESET|RANDOM SUBPRESET|DISTORTION STAGES|RANDOMIZE PARAMETERS");

    // Looks for a line feed as the very last character. The layout check in the first test does
    // not notice one, because it examines only the start of a body.
    juce::StringArray endingInLineFeed;
    for (const auto& e : catalogue)
        if (e.text->endsWithChar ('\n'))
            endingInLineFeed.add (e.title);
    // The other 409 entries end without a line feed. A stray one left at the end of a text would
    // add its title to this list.
    EXPECT_EQ (endingInLineFeed.joinIntoString ("|"), "LAYER PATTERN|MODULATION SLIDER");

    // The longest entry and the two shortest.
    size_t longest = 0, shortest = 1000;
    // Measures in UTF-8 bytes, so a three-byte mark counts as 3. The starting values are replaced
    // as the loop goes: any text longer than 0 raises the first, and any under 1000 bytes lowers
    // the second, as the 27 bytes of "VIEW MODULATION CONNECTIONS" do if nothing shorter came
    // before.
    for (const auto& e : catalogue)
    {
        longest = std::max (longest, e.text->getNumBytesAsUTF8());
        shortest = std::min (shortest, e.text->getNumBytesAsUTF8());
    }
    // Names the entry instead of a number, so this text may grow or shrink as long as no other
    // becomes longer. An equal length would pass too.
    EXPECT_EQ (HelpTexts::randomizeParameters.getNumBytesAsUTF8(), longest);
    // Nine bytes is the length of both "DROP ROOT" and "ADD NINTH". It also means that an entry
    // with a shorter title, such as PAN or END, must have a body, because its title alone would
    // fall below 9.
    EXPECT_EQ (shortest, 9u);
    EXPECT_EQ (HelpTexts::dropRoot, "DROP ROOT");
    EXPECT_EQ (HelpTexts::addNinth, "ADD NINTH");
}

// Tells apart entries that the table cannot, since it knows them by title only. Where two texts
// are nearly the same, the checks state exactly how they differ.
TEST (HelpTexts, RepeatedTitlesAreDistinctEntries)
{
    // The plain title belongs to the sound source's gain; level2 and level3 carry the same title
    // with other bodies.
    EXPECT_EQ (HelpTexts::level, "LEVEL\n\nAdjust the gain of the sound source.");
    // Needed beside the next check: if level3 lost its extra words, the replacement there would
    // change nothing, and two equal texts would pass it.
    EXPECT_NE (HelpTexts::level2, HelpTexts::level3);
    // The two texts differ by these words alone, so any other edit to one has to be made in the
    // other. The trailing space is removed along with them, which leaves no double space behind.
    EXPECT_EQ (HelpTexts::level3.replace ("and invert ", ""), HelpTexts::level2);

    // Must hold for the next check to mean anything, because that one cuts by length and not by
    // content. Together they fix the second text as the first one followed by the note.
    EXPECT_TRUE (HelpTexts::modulationType2.startsWith (HelpTexts::modulationType));
    // The two line feeds at the start set the note off as a paragraph of its own. A change to the
    // shared part needs to be made in both entries, but not here.
    EXPECT_EQ (HelpTexts::modulationType2.substring (HelpTexts::modulationType.length()),
               "\n\nNote that the sampler does not support\nAM/FM when in FLEX mode.");

    // Including the two line feeds in the prefix shows that more than a bare title is there; "RATE
    // SYNC" alone would fail.
    EXPECT_TRUE (HelpTexts::rateSync4.startsWith ("RATE SYNC\n\n"));
    // Both pass the catalogue test under the title RATE SYNC, so only a comparison of the whole
    // texts shows that neither is a copy of the other.
    EXPECT_NE (HelpTexts::rateSync4, HelpTexts::rateSync3);

    // Two titles that the naming rule would give the same name both stay reachable.
    EXPECT_TRUE (HelpTexts::crossFeedback.startsWith ("CROSS-FEEDBACK\n\n"));
    // Differs from the title above by a space in place of the hyphen. The two are separate titles
    // in the catalogue's count, and swapping the entries would fail both lines.
    EXPECT_TRUE (HelpTexts::crossFeedback2.startsWith ("CROSS FEEDBACK\n\n"));
    // Takes the first line without its line feed. A text with no line feed is returned whole, so
    // this holds for a title alone as well as for a title with a body.
    EXPECT_EQ (HelpTexts::tarvex.upToFirstOccurrenceOf ("\n", false, false), "TARVEX");
}
