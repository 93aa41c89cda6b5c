#!/usr/bin/env python3
"""Debian's Orca screen reader, run without a synthesizer: each utterance is written to a log.

Speech stays on; its server is one that speaks nothing and appends a line
`SPEECH OUTPUT: '...'` to LOG for each utterance, as Orca's own debug log names them. Orca's
preferences live in PREFS (a fresh folder gives Orca's defaults). Run it on the X server and the
D-Bus session (with its accessibility bus) of the program to be heard.

Usage: orca_speech_log.py LOG PREFS
"""
import sys
import types


def silent_speech_module(log):
    from orca import speechserver

    class SpeechServer(speechserver.SpeechServer):
        _server = None

        @staticmethod
        def getFactoryName():
            return "Speech log"

        @staticmethod
        def getSpeechServers():
            return [SpeechServer.getSpeechServer()]

        @staticmethod
        def getSpeechServer(info=None):
            if SpeechServer._server is None:
                SpeechServer._server = SpeechServer()
            return SpeechServer._server

        @staticmethod
        def shutdownActiveServers():
            pass

        def getInfo(self):
            return ["Speech log", "log"]

        def getVoiceFamilies(self):
            return []

        def _say(self, text):
            log.write(f"SPEECH OUTPUT: '{text}'\n")
            log.flush()

        def speak(self, text=None, acss=None, interrupt=True):
            if text:
                self._say(text)

        def speakCharacter(self, character, acss=None):
            self._say(character)

        def speakKeyEvent(self, event, acss=None):
            if event.isPrintableKey() and event.event_string:
                self._say(event.event_string)

        def sayAll(self, utteranceIterator, progressCallback):
            for context, acss in utteranceIterator:
                self._say(context.utterance)

    module = types.ModuleType("tolvane_speech_log")
    module.SpeechServer = SpeechServer
    return module


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    log = open(sys.argv[1], "a", encoding="utf-8")
    sys.modules["tolvane_speech_log"] = silent_speech_module(log)
    from orca import orca
    manager = orca.getSettingsManager()
    manager.activate(sys.argv[2], {
        "enableSpeech": True,
        "speechServerFactory": "tolvane_speech_log",
        "speechServerInfo": None,
        "enableBraille": False,
        "enableSound": False,
        "enableTutorialMessages": False,
    })
    sys.exit(orca.main())


if __name__ == "__main__":
    main()
