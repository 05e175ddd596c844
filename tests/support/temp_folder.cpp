/*
 * Creates uniquely named folders and ties one to an object's lifetime, with failure passed on as
 * an empty path by the function and as an exception by the class.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

std::filesystem::path makeTempFolder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

TempFolder::TempFolder(const std::string& prefix) : folder(makeTempFolder(prefix))
{
    if (folder.empty())
        throw std::runtime_error("cannot make a temporary folder for " + prefix);
}

TempFolder::~TempFolder()
{
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
