#pragma once
// Listener of a rewarded video (the listener form of `ADManager::showVideo`). Each operation gets
// the index that was given with the request.

class ADCallback {
  public:
    virtual ~ADCallback() = default;
    virtual void onVideoComplete(int index) = 0;
    virtual void onVideoFailed(int index) = 0;
    virtual void onVideoClose(int index) = 0;
    virtual void onVideoShow(int index) = 0;
};
