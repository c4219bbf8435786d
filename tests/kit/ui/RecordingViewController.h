/*
 * Each life-cycle override appends one line to a journal that several controllers can share, so a
 * test can compare the order of calls across them as a single list.
 */
#pragma once

// A screen that writes its life-cycle calls into a shared journal ("A.willAppear"), for the tests
// of controller containers and presentation.

#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui::testing {

using Journal = std::vector<std::string>;

class RecordingViewController : public ViewController {
public:
    RecordingViewController(std::string name, std::shared_ptr<Journal> journal)
        : m_name(std::move(name))
        , m_journal(std::move(journal))
    {
        // The title comes from the member because the parameter has been moved from by now.
        setTitle(m_name);
    }

    static std::shared_ptr<RecordingViewController> create(std::string name, std::shared_ptr<Journal> journal)
    {
        return std::make_shared<RecordingViewController>(std::move(name), std::move(journal));
    }

    void viewDidLoad() override { note("didLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    // The journal must not be null, as it is used unchecked. Names should differ between
    // controllers sharing it, or their entries can't be told apart.
    void note(const char* what) { m_journal->push_back(m_name + "." + what); }

    std::string m_name;
    std::shared_ptr<Journal> m_journal;
};

} // namespace kit::ui::testing
