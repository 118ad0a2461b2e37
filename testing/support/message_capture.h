// Collects what the image converter reports (errors with their codes, error details and
// status texts) while it lives. Only the image converter's tests include this header: it
// needs the image core's report.h, which they link.
#pragma once

#include <string>
#include <vector>

#include "report.h"
#include "support/test_support.h"

namespace testsupport {

// Binds every report hook on construction; a capture made while another lives takes over
// until it ends, and the hooks are unbound when the outermost one ends. Tests look at the
// vectors directly and may clear them between cases.
class Messages : public InnermostCapture<Messages> {
 public:
  Messages() {
    CvtReport_SetCodedErrorHook([](int code, const char *t) {
      Current()->codes.push_back(code);
      Current()->errors.push_back(t);
    });
    CvtReport_SetDetailHook([](const char *t) { Current()->details.push_back(t); });
    CvtReport_SetStatusHook([](const char *t) { Current()->status.push_back(t); });
  }
  ~Messages() {
    if (!Outermost()) return;
    CvtReport_SetCodedErrorHook(nullptr);
    CvtReport_SetDetailHook(nullptr);
    CvtReport_SetStatusHook(nullptr);
  }

  void Clear() {
    errors.clear();
    codes.clear();
    details.clear();
    status.clear();
  }
  // The errors joined by "|", for the message of a failed expectation.
  std::string Joined() const {
    std::string s;
    for (const std::string &e : errors) s += e + "|";
    return s;
  }

  std::vector<std::string> errors;  // in the order shown
  std::vector<int> codes;           // the code of each error (CVT_ERR_UNKNOWN for free texts)
  std::vector<std::string> details;
  std::vector<std::string> status;
};

}  // namespace testsupport
