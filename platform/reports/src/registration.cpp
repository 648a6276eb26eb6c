// The runtime's classes in the class registry: both runtime versions and both viewer controls.
#include "automation/registry.h"
#include "reports/runtime.h"
#include "reports/viewer.h"

namespace reports {

namespace {

struct ClassEntry {
    const char* clsid;
    const char* progid;
    automation::Factory factory;
};

// The one list behind both ways of registering, so a class added here reaches both. The two
// versions of a class share a factory and differ only in their ids; each factory call makes a new
// object.
std::vector<ClassEntry> runtimeClasses() {
    auto application = [] { return automation::ObjectRef(std::make_shared<Application>()); };
    auto viewer = [] { return automation::ObjectRef(std::make_shared<ReportViewerControl>()); };
    return {{kRuntimeClsid10, kRuntimeProgId10, application},
            {kRuntimeClsid85, kRuntimeProgId85, application},
            {kViewerClsid10, kViewerProgId10, viewer},
            {kViewerClsid85, kViewerProgId85, viewer}};
}

}  // namespace

void registerRuntimeClasses() {
    for (auto& c : runtimeClasses()) automation::registerClass(c.clsid, c.progid, c.factory);
}

}  // namespace reports

// C linkage and default visibility keep this name findable in a shared library; the classes go to
// the caller's registrar.
extern "C" __attribute__((visibility("default"))) void lumarck_register_classes(
    automation::ClassRegistrar& registrar) {
    for (auto& c : reports::runtimeClasses()) registrar.add(c.clsid, c.progid, c.factory);
}
