#pragma once
// What the game can ask of the device and the running application.
#include <string>

namespace engine {

enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
  Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian,
  Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian,
  SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
  ChineseSimplified, ChineseTraditional, Hindi, Unknown
};

// How much of the frame asynchronous loads may take.
enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class Application {
 public:
  // The game's own platform: bundle folders and manifests are named after it.
  static std::string platform() { return "Android"; }
  static std::string version();
  static void SetVersion(const std::string& version);

  static std::string persistentDataPath();
  static void SetPersistentDataPath(const std::string& path);
  static std::string streamingAssetsPath();
  static void SetStreamingAssetsPath(const std::string& path);

  static int targetFrameRate();
  static void SetTargetFrameRate(int rate);

  static ThreadPriority backgroundLoadingPriority();
  static void SetBackgroundLoadingPriority(ThreadPriority priority);

  static SystemLanguage systemLanguage();
  static void SetSystemLanguage(SystemLanguage language);

  // Quit is a request the host loop observes; the quit hooks run when the host honours it.
  static void Quit();
  // A quit for a reason the process's exit status reports (0: a normal quit).
  static void Quit(int exitCode);
  static bool quitRequested();
  static int exitCode();

  static bool isPaused();
  static bool isFocused();
  static bool isQuitting();

  // Host side: the engine loop reports these.
  static void SetPaused(bool paused);
  static void SetFocused(bool focused);
  static void SetQuitting(bool quitting);

  // Back to the state of a fresh process (the harness between runs).
  static void Reset();
};

}  // namespace engine
