#pragma once
#include <string>

// Loading a configuration file as the Load button and `ostrel-cli write` do: the file is chosen
// and loaded, and a first-generation file loaded while a second-generation device is connected
// (over USB or the cloud) must be converted to the second main version first. With a path, that
// file is loaded without asking for one (a version of the history).
namespace ostrel {

class ConfigFileHost;
class ConfigFiles;
class ParameterStore;
class Shell;

enum class LoadResult { Loaded, NotLoaded, ConversionFailed };

LoadResult loadConfigurationForDevice(ConfigFiles& files, ConfigFileHost& host,
                                      ParameterStore& store, Shell& shell,
                                      const std::string& path = {});

}  // namespace ostrel
