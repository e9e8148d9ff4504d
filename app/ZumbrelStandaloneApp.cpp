// The desktop application: JUCE's standalone plug-in window and holder, with the machine's name,
// version and settings file. It differs from the framework's stock application in one way: the
// processor state is saved whenever the application ends, not only when its window is closed, so
// a quit from the terminal (Ctrl+C) or the session ending (SIGTERM) keeps the user's patterns too.

#include <juce_core/system/juce_TargetPlatform.h>
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "editor/AudioDeviceCheck.h"

#include <atomic>
#include <csignal>

namespace
{
volatile std::sig_atomic_t terminateRequested = 0;

void onTerminateSignal (int)
{
    terminateRequested = 1;
}

class ZumbrelStandaloneApp final : public juce::JUCEApplication, private juce::Timer
{
public:
    ZumbrelStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Zumbrel";
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        // The framework's place for application settings on Linux: ~/.config/Zumbrel.settings
        options.folderName = "~/.config";
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        options.millisecondsBeforeSaving = 3000;
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return "Zumbrel"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        window = std::make_unique<juce::StandaloneFilterWindow> (
            "Zumbrel", juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            properties.getUserSettings(), false);
        window->setVisible (true);

        // The play key asks before it plays: without an open device nothing would move.
        audiodevice::setCheck ([this] {
            return window != nullptr && window->getDeviceManager().getCurrentAudioDevice() != nullptr;
        });

        std::signal (SIGTERM, onTerminateSignal);
        startTimer (200);
    }

    void shutdown() override
    {
        stopTimer();
        saveState();
        audiodevice::setCheck (nullptr);
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        saveState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    void saveState()
    {
        if (window != nullptr && window->pluginHolder != nullptr)
            window->pluginHolder->savePluginState();
    }

    // A signal handler may only set a flag; the quit itself runs here on the message thread.
    void timerCallback() override
    {
        if (terminateRequested != 0)
        {
            terminateRequested = 0;
            systemRequestedQuit();
        }
    }

    juce::ApplicationProperties properties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new ZumbrelStandaloneApp();
}
