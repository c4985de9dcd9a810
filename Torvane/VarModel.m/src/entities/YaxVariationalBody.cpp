/*
 * Enters the record in its model on construction and stores the result body.
 */
#include "entities/YaxVariationalBody.h"

#include "YaxTopData.h"
#include "frame/YaxVariationalModel.h"

YaxVariationalBody::YaxVariationalBody(YaxVariationalModel* iModel, YaxBody* iBody,
                                       YaxSoftwareConfiguration* iConfig)
    : _inputBody(iBody),
      _config(iConfig),
      _journal(std::make_unique<YaxNoxJournalList>(iConfig, nullptr)),
      _model(iModel) {
  if (!_model) return;
  // Read before the insertion, so the first record gets 0.
  _index = _model->NumberOfVariationalBodies();
  _model->InsertVariationalBody(this, iBody);
}

YaxVariationalBody::~YaxVariationalBody() = default;

void YaxVariationalBody::SetResultBody(YaxBody* iBody) {
  _resultBody = iBody;
  // Kept apart from the pointer, so even a null result replaces the input body.
  _hasResultBody = true;
}
