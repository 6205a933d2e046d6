-- One step of an Ardour case, run headless by ardour-case.py with ardour7-lua, one process per
-- session (a second close_session() in one process can hang):
--   ardour7-lua ardour-steps.lua <step> <session folder> <VST3|VST2> [<argument>...]
-- Steps:
--   create <depth> <tone> <mix>   a new session: the track Src, whose input is the Dummy backend's
--                                 sine, with the plug-in at those (normalised) values; the track In
--                                 records that input and the track Rec records Src's output
--   reopen                        opens it again, tells the values, saves it as the snapshot resaved
--   bypass <seconds>              records that long (by the transport) with the plug-in bypassed by
--                                 the host; the input is the Dummy backend's white noise, which
--                                 never repeats, so that one delay alone matches it
--   presets <processed|bypassed|stopped>
--                                 saves two user presets, then loads them, stopped and (but for
--                                 stopped) while it records, each load timed; bypassed, the host's
--                                 bypass is on from before the presets are saved. A VST3's presets
--                                 are saved once its state holds what was set (see saveHolding).
--                                 The rolling loads are placed by the transport's position, not
--                                 the clock: the Dummy backend never catches up after a late cycle
-- Every fact for the driver is one line "ardour-case: <key> <values...>". A failed step tells why
-- and ends this process at once (see fail); the driver ends it after any other Lua error.
io.stdout:setvbuf ("line")

local step, folder, format = arg[1], arg[2], arg[3]
local sessionName = "case"
local pluginName = "Tarvex"
local kinds = { VST3 = ARDOUR.PluginType.VST3, VST2 = ARDOUR.PluginType.LXVST }
local depthIndex, toneIndex, mixIndex = 0, 1, 2
local noGroup = PBD.GroupControlDisposition.NoGroup

local function say (key, ...)
	local words = { "ardour-case:", key }
	for _, value in ipairs ({ ... }) do
		words[#words + 1] = tostring (value)
	end
	print (table.concat (words, " "))
end

-- Tells why the step failed, with where, and ends this process: after a failure Ardour may wait for
-- ever to close the session (a VST3 that never took the new values kept ardour7-lua up until the
-- driver's watchdog), and nothing it does then tells more.
local function fail (why)
	say ("failed", why)
	print (debug.traceback ("ardour-steps.lua at the failure:", 2))
	io.stdout:flush ()
	os.execute ("kill -KILL $PPID") -- the shell's parent is this process
	error (why)
end

local function now () return ARDOUR.LuaAPI.monotonic_time () end -- microseconds

-- Both formats listed, so that the VST2 can be found beside the VST3.
ARDOUR.config ():set_conceal_vst2_if_vst3_exists (false)

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
if not backend then fail ("no Dummy backend") end
-- The sine's period is a wavetable's, 5 + rand () % 2400 samples per port: a delay that differs from
-- the latency by a multiple of it matches too. The bypass is judged against noise instead.
backend:set_device_name (step == "bypass" and "Uniform White Noise" or "Sine Wave")

local session
if step == "create" then
	session = create_session (folder, sessionName, 48000)
else
	session = load_session (folder, sessionName)
end
if not session then fail ("the session did not open") end
say ("engine", session:nominal_sample_rate (), session:get_block_size ())

local function pluginListed ()
	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.name == pluginName and info.type == kinds[format] then return true end
	end
	return false
end

-- The scan may be found only by a later run: the driver scans again and repeats the step.
if step == "create" and not pluginListed () then
	say ("plugin-not-listed", format)
	close_session ()
	return
end

local function track (name)
	local route = session:route_by_name (name)
	if route:isnil () then fail ("no track " .. name) end
	return route:to_track ()
end

local function insert ()
	local processor = track ("Src"):nth_plugin (0)
	if processor:isnil () then fail ("no plug-in on Src") end
	return processor
end

local function setValues (processor, depth, tone, mix)
	for index, value in pairs ({ [depthIndex] = depth, [toneIndex] = tone, [mixIndex] = mix }) do
		if not ARDOUR.LuaAPI.set_processor_param (processor, index, value) then
			fail ("parameter " .. index .. " refused " .. value)
		end
	end
end

local function tellValues (processor)
	local values = {}
	for _, index in ipairs ({ depthIndex, toneIndex, mixIndex }) do
		local value, ok = ARDOUR.LuaAPI.get_processor_param (processor, index)
		if not ok then fail ("parameter " .. index .. " unreadable") end
		values[#values + 1] = string.format ("%.6f", value)
	end
	say ("values", table.unpack (values))
end

-- Whether the host shows these values (normalised) of Depth, Tone and Mix.
local function holdsValues (processor, ...)
	for position, wanted in ipairs ({ ... }) do
		local value, ok = ARDOUR.LuaAPI.get_processor_param (processor, ({ depthIndex, toneIndex, mixIndex })[position])
		if not ok or math.abs (value - wanted) > 1e-4 then return false end
	end
	return true
end

local function tellLatency (processor)
	say ("latency", processor:signal_latency ())
end

local function save (snapshot)
	if session:save_state (snapshot or "", false, false, false, false, false) ~= 0 then fail ("not saved") end
end

-- Waits until the transport does what was asked, for at most two seconds.
local function waitFor (rolling)
	for _ = 1, 200 do
		if session:transport_rolling () == rolling then return end
		ARDOUR.LuaAPI.usleep (10000)
	end
	fail ("the transport did not " .. (rolling and "roll" or "stop"))
end

-- Starts recording; the transport position it rolls from.
local function startRecording ()
	session:goto_start (false)
	session:maybe_enable_record (false)
	session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (true)
	return session:transport_sample ()
end

-- Waits until the transport has rolled to <position>. The Dummy backend skips the time of a late
-- cycle instead of catching up, so on a busy machine the transport rolls slower than the clock:
-- what happens when is placed by the position, never by a sleep. A transport that stops by itself
-- or stands still for ten seconds while rolling fails the step, named as such.
local function rollTo (position)
	local last, since = session:transport_sample (), now ()
	while last < position do
		if not session:transport_rolling () then
			fail ("the transport stopped by itself at sample " .. last .. ", before " .. position ..
			      " (a stalled transport, not the plug-in's output)")
		end
		ARDOUR.LuaAPI.usleep (2000)
		local current = session:transport_sample ()
		if current ~= last then
			last, since = current, now ()
		elseif now () - since > 10000000 then
			fail ("the transport stalled: rolling, it stood at sample " .. last .. " for 10 s, before " .. position)
		end
	end
	return last
end

local function stopRecording ()
	session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (false)
	-- The butler writes the last of each take after the transport has stopped, then puts the take
	-- on its track's playlist; waits for both takes there, for at most ten seconds.
	for _ = 1, 1000 do
		if track ("In"):playlist ():n_regions () > 0 and track ("Rec"):playlist ():n_regions () > 0 then break end
		ARDOUR.LuaAPI.usleep (10000)
	end
	for _, name in ipairs ({ "In", "Rec" }) do
		if track (name):playlist ():n_regions () == 0 then fail ("no take of " .. name .. " after 10 s") end
	end
	session:disable_record (false, false)
	-- The transport position of the take's first sample, against which the driver places the blocks
	-- that ran while each load lasted and the stop.
	for take in track ("Rec"):playlist ():region_list ():iter () do
		say ("take-from", take:position ():samples ())
	end
end

local function hostBypass (processor, bypassed)
	processor:to_insert ():enable (not bypassed)
end

-- What a VST3's state holds, read back from the user preset Ardour saved it in: Depth, Tone and Mix
-- (normalised) and the host's bypass, which the VST3 wrapper keeps in the state after the plug-in's
-- own (a ValueTree property: a boolean's marker is 2 for true, 3 for false).
local function presetHolds (plugin, label)
	local path = table.concat ({ os.getenv ("HOME"), ".vst3", "presets", plugin:maker (), plugin:name (),
	                             label .. ".vstpreset" }, "/")
	local file = io.open (path, "rb")
	if not file then fail ("no preset file " .. path) end
	local state = file:read ("a")
	file:close ()
	local held = {}
	for name, key in pairs ({ Depth = "depth", Tone = "tone", Mix = "mix" }) do
		held[key] = tonumber (state:match ("_" .. name .. ' unmapped_value="([^"]+)"'))
		if not held[key] then fail ("the preset " .. label .. " holds no " .. name) end
	end
	local marker = state:match ("Bypass%z\1\1([\2\3])")
	if not marker then fail ("the preset " .. label .. " holds no Bypass") end
	held.bypassed = marker == "\2"
	return held
end

-- Saves the user preset <label> once the plug-in's state holds what was set ({ depth, tone, mix,
-- bypassed }; the values left out are not looked at), and tells how long that took. Ardour 7.3
-- queues a change of a VST3's controls, the host's bypass among them, for the track's next block,
-- and saves the state the plug-in holds: a preset saved before that block holds the values from
-- before, which no session a user has played since would. So the preset is saved again, while the
-- track runs, until the plug-in has taken them, for at most five seconds. A VST2 is handed each
-- change at once (setParameter, effSetBypass) and keeps no bypass in its state.
local function saveHolding (plugin, label, wanted)
	local started, saves = now (), 0
	while true do
		local preset = plugin:save_preset (label)
		saves = saves + 1
		if not preset.valid then fail ("the preset " .. label .. " was not saved") end
		if format ~= "VST3" then return preset end

		local held, missing = presetHolds (plugin, label), {}
		for key, value in pairs (wanted) do
			local match = held[key] == value
			if type (value) == "number" then match = math.abs (held[key] - value) < 1e-4 end
			if not match then
				missing[#missing + 1] = key .. " " .. tostring (held[key]) .. " (set " .. tostring (value) .. ")"
			end
		end
		if #missing == 0 then
			say ("held", label, string.format ("%.3f", (now () - started) / 1000), saves)
			return preset
		end
		if now () - started > 5000000 then
			fail ("after 5 s the plug-in's state in " .. label .. " still holds " .. table.concat (missing, ", "))
		end
		ARDOUR.LuaAPI.usleep (5000)
	end
end

if step == "create" then
	-- Connected here alone: Ardour's own connections would sum more of the backend's sines.
	local function newTrack (name)
		local list = session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
		                                      ARDOUR.TrackMode.Normal, false)
		if list:size () ~= 1 then fail ("no track " .. name) end
		local created = list:front ()
		created:input ():disconnect_all (nil)
		created:output ():disconnect_all (nil)
		return created
	end

	local src, input, rec = newTrack ("Src"), newTrack ("In"), newTrack ("Rec")
	for channel = 0, 1 do
		local capture = "system:capture_" .. (channel + 1)
		src:input ():nth (channel):connect (capture)
		input:input ():nth (channel):connect (capture)
		rec:input ():nth (channel):connect (src:output ():nth (channel):name ())
	end

	-- Src plays its input through the plug-in while the transport rolls; its panner is left out,
	-- so that its output is the plug-in's.
	-- Each input has the one source it was given, among every source it could have.
	local sources = {}
	for channel = 1, 8 do sources[#sources + 1] = "system:capture_" .. channel end
	for _, route in ipairs ({ src, input, rec }) do
		for channel = 0, 1 do sources[#sources + 1] = route:output ():nth (channel):name () end
	end
	for _, route in ipairs ({ src, input, rec }) do
		for channel = 0, 1 do
			local port, connected = route:input ():nth (channel), 0
			for _, name in ipairs (sources) do
				if port:connected_to (name) then connected = connected + 1 end
			end
			if connected ~= 1 then fail (port:name () .. " has " .. connected .. " sources") end
		end
	end

	-- Ardour hands a change of these controls to its process thread, which makes it with its next
	-- cycle: the session is saved once each control reads back what was set, for at most five seconds.
	local settings = { { src:monitoring_control (), ARDOUR.MonitorChoice.MonitorInput } }
	for _, recorder in ipairs ({ input, rec }) do
		settings[#settings + 1] = { recorder:rec_enable_control (), 1 }
	end
	for _, setting in ipairs (settings) do
		setting[1]:set_value (setting[2], noGroup)
	end
	src:panner_shell ():set_bypassed (true)
	local started = now ()
	for _, setting in ipairs (settings) do
		while setting[1]:get_value () ~= setting[2] do
			if now () - started > 5000000 then
				fail ("after 5 s " .. setting[1]:name () .. " is still " .. setting[1]:get_value ())
			end
			ARDOUR.LuaAPI.usleep (5000)
		end
	end

	local processor = ARDOUR.LuaAPI.new_plugin (session, pluginName, kinds[format], "")
	if processor:isnil () then fail ("the plug-in did not load") end
	if src:add_processor_by_index (processor, 0, nil, true) ~= 0 then fail ("the plug-in was not added") end

	local depth, tone, mix = tonumber (arg[4]), tonumber (arg[5]), tonumber (arg[6])
	setValues (processor, depth, tone, mix)
	-- The session keeps the plug-in's state, saved once the plug-in holds the values.
	local plugin = processor:to_insert ():plugin (0)
	saveHolding (plugin, "Created", { depth = depth, tone = tone, mix = mix })
	plugin:remove_preset ("Created")
	tellValues (processor)
	save ()

elseif step == "reopen" then
	local processor = insert ()
	tellValues (processor)
	save ("resaved")

elseif step == "bypass" then
	local processor = insert ()
	local plugin = processor:to_insert ():plugin (0)
	tellLatency (processor)
	hostBypass (processor, true)
	-- Recorded once the plug-in has taken the bypass; its own switch then crossfades, which the
	-- driver leaves out of the recording it judges.
	saveHolding (plugin, "Bypassed", { bypassed = true })
	plugin:remove_preset ("Bypassed")
	local from = startRecording ()
	say ("stop-at", rollTo (from + math.floor (tonumber (arg[4]) * session:nominal_sample_rate ())))
	stopRecording ()
	save ()

elseif step == "presets" then
	local processor = insert ()
	local plugin = processor:to_insert ():plugin (0)
	tellLatency (processor)

	-- Bypassed before the presets are saved: a VST3 state holds the bypass parameter (as the SDK
	-- asks), so a preset saved while processing would switch the bypass off again.
	local bypassed = arg[4] == "bypassed"
	if bypassed then hostBypass (processor, true) end
	setValues (processor, 0.5, 0.5, 1.0)
	local first = saveHolding (plugin, "First", { depth = 0.5, tone = 0.5, mix = 1.0, bypassed = bypassed })
	setValues (processor, 0.75, 0.35, 0.7)
	local second = saveHolding (plugin, "Second", { depth = 0.75, tone = 0.35, mix = 0.7, bypassed = bypassed })

	local function load (preset, when)
		local before = session:transport_sample ()
		local started = now ()
		local loaded = plugin:load_preset (preset)
		local took = now () - started
		say ("load", when, preset.label, string.format ("%.3f", took / 1000), before, session:transport_sample (),
		     loaded and "loaded" or "refused")
	end

	-- Stopped, the engine still runs the track's blocks.
	load (first, "stopped")
	load (second, "stopped")
	load (first, "stopped")
	if arg[4] == "stopped" then
		close_session ()
		say ("done", step)
		return
	end

	-- A second of steady output before the first load and 0.7 s after each, by the transport.
	local rate = session:nominal_sample_rate ()
	local at = startRecording () + rate
	for _, preset in ipairs ({ second, first, second, first }) do
		rollTo (at)
		load (preset, "rolling")
		at = session:transport_sample () + math.floor (0.7 * rate)
	end
	say ("stop-at", rollTo (at))
	stopRecording ()
	-- Ardour 7.3 learns a VST3's values only from the plug-in's restartComponent, which may come from
	-- another thread a moment after load_preset returned: the values are read until they are those
	-- of First, for at most five seconds, and the driver judges the last read.
	local started = now ()
	while not holdsValues (processor, 0.5, 0.5, 1.0) and now () - started < 5000000 do
		ARDOUR.LuaAPI.usleep (5000)
	end
	say ("values-after", string.format ("%.3f", (now () - started) / 1000))
	tellValues (processor)
	save ()
else
	fail ("unknown step " .. tostring (step))
end

close_session ()
say ("done", step)
